#pragma once
#include "app/services/update/i_update_popup_service.hpp"

namespace tessaline::screens {

// Least form until the update check exists: no update is ever due.
class LeastUpdatePopupService : public app::services::update::IUpdatePopupService {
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
