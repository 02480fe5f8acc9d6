// AlertDelegate: what a dialog's owner hears when a button (or the end of a timed dialog)
// closes it. The owner tells its dialogs apart by the dialog's tag.
#pragma once

class AlertLayer;

class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    // Called with the dialog still attached and its children readable; the default does
    // nothing.
    virtual void onAlertOk(AlertLayer* alert) { (void)alert; }
    virtual void onAlertCancel(AlertLayer* alert) { (void)alert; }
};
