/*
 * Checks how types and exceptions turn into text: C++ scopes become dots, and an exception chain
 * prints outermost first, with the nested cause after an arrow.
 */
#include <gtest/gtest.h>

#include "engine/core/exceptions.hpp"
#include "engine/core/type_name.hpp"

namespace demo {
struct Widget {};
template <class T>
struct Box {};
}  // namespace demo

TEST(TypeName, QualifiedAndShortNames) {
    EXPECT_EQ(tessaline::engine::FullTypeName<demo::Widget>(), "demo.Widget");
    EXPECT_EQ(tessaline::engine::ShortTypeName<demo::Widget>(), "Widget");
    // The short form drops the namespace of the outer type alone; the template argument keeps its
    // demo prefix.
    EXPECT_EQ(tessaline::engine::ShortTypeName<demo::Box<demo::Widget>>(), "Box<demo.Widget>");
}

TEST(Exceptions, NestedErrorsRenderWithArrow) {
    using namespace tessaline::engine;
    try {
        try {
            throw FormatException("bad digit");
        } catch (...) {
            std::throw_with_nested(InvalidOperationException("load failed"));
        }
    } catch (const std::exception& e) {
        EXPECT_EQ(DescribeException(e),
                  "System.InvalidOperationException: load failed ---> System.FormatException: bad digit");
    }
}
