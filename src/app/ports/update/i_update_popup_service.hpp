#pragma once

namespace tessaline::app::ports::update {

class IUpdatePopupService {
public:
    virtual ~IUpdatePopupService() = default;
    // The request is forced: the dialog cannot be dismissed.
    virtual bool UpdatePopupForced() const = 0;
    virtual bool Closed() const = 0;
    virtual bool Show() const = 0;
    // Decides once whether the update dialog is due; when not, Show is false and Closed true.
    virtual void ShowUpdatePopup() = 0;
    // Called by the update dialog when the player closes it.
    virtual void CloseDialog() = 0;
};

}  // namespace tessaline::app::ports::update
