#include "vcl/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include "vcl/Controls.h"
#include "vcl/SysUtils.h"

namespace {

QAccessible::Role QtRole(TAccessibleRole role) {
  switch (role) {
    case arWindow: return QAccessible::Window;
    case arDialog: return QAccessible::Dialog;
    case arPushButton: return QAccessible::PushButton;
    case arToolBar: return QAccessible::ToolBar;
    case arStatusBar: return QAccessible::StatusBar;
    case arPanel: return QAccessible::Pane;
    default: return QAccessible::Client;
  }
}

// The control whose own widget this is (not one that merely contains it).
TControl* ControlOf(QWidget* widget) {
  TControl* control = widget ? TControl::FromWidget(widget) : nullptr;
  return control && control->HasWidget() && control->Widget() == widget ? control : nullptr;
}

class TControlAccessible : public QAccessibleWidget {
 public:
  TControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  // As the control is now (a window is a dialog while it is modal).
  QAccessible::Role role() const override {
    TControl* control = ControlOf(widget());
    return control ? QtRole(control->AccessibleRole()) : QAccessibleWidget::role();
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      if (TControl* control = ControlOf(widget())) return ToQString(Trim(control->Caption()));
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (role() == QAccessible::PushButton) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (name != pressAction() || role() != QAccessible::PushButton) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // What a click does, and like a click only on a button that is shown and enabled. It runs from the
    // loop, so that the caller gets its answer before whatever the click opens (a modal window) runs.
    QPointer<QWidget> w = widget();
    if (!w->isVisible() || !w->isEnabled()) return;
    QTimer::singleShot(0, w, [w] {
      if (TControl* control = ControlOf(w)) DispatchEvent([control] { control->Click(); });
    });
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* ControlAccessibleFactory(const QString&, QObject* object) {
  TControl* control = ControlOf(qobject_cast<QWidget*>(object));
  if (control == nullptr || control->AccessibleRole() == arDefault) return nullptr;
  return new TControlAccessible(static_cast<QWidget*>(object), QtRole(control->AccessibleRole()));
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(ControlAccessibleFactory);
}
