#pragma once
// The factories of tutorial sequences and steps: each builds its object through the container, which hands
// the object its collaborators. Single instances; main loop only.
#include <memory>

#include "engine/di/container.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::game::presentation {

class TutorialStepFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit TutorialStepFactory(std::shared_ptr<engine::di::Container> container) : container(std::move(container)) {}

    template <class TStep>
    std::shared_ptr<TStep> Create() {
        return container->Instantiate<TStep>();
    }

private:
    std::shared_ptr<engine::di::Container> container;
};

class TutorialSequenceFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit TutorialSequenceFactory(std::shared_ptr<engine::di::Container> container)
        : container(std::move(container)) {}

    // TStep names the sequence's step type; the sequence makes its steps through the step factory.
    template <class TSequence, class TStep>
    std::shared_ptr<TSequence> Create() {
        return container->Instantiate<TSequence>();
    }

private:
    std::shared_ptr<engine::di::Container> container;
};

}  // namespace tessaline::game::presentation
