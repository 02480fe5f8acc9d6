// AlertType: the buttons of a text notice.
#pragma once

enum AlertType {
    ALERT_OK_CANCEL = 0,  // Cancel on the left, OK on the right
    ALERT_OK = 1,
    ALERT_CANCEL = 2,
    ALERT_NONE = 3,  // no button: the owner removes the notice
};
