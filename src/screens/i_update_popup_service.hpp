#pragma once

namespace tessaline::screens {

class IUpdatePopupService {
public:
    virtual ~IUpdatePopupService() = default;
    // Decides once whether the update dialog is due; when not, Show is false and Closed true.
    virtual void ShowUpdatePopup() = 0;
    virtual bool Show() const = 0;
    virtual bool Closed() const = 0;
    // Called by the update dialog when the player closes it.
    virtual void CloseDialog() = 0;
};

// Least form until the update check exists: no update is ever due.
class LeastUpdatePopupService : public IUpdatePopupService {
public:
    void ShowUpdatePopup() override {
        _show = false;
        _closed = true;
    }
    bool Show() const override { return _show; }
    bool Closed() const override { return _closed; }
    void CloseDialog() override { _closed = true; }

private:
    bool _show = false;
    bool _closed = false;
};

}  // namespace tessaline::screens
