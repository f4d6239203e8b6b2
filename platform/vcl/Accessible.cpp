/*
 * Builds accessibility interfaces for controls that draw themselves, so that assistive technology
 * can read and press them. Qt asks the installed factory for an interface for a widget; a control
 * with a role of its own gets one, and its interface looks the control up again on each question,
 * so the answers follow its present state. Texts that a control paints without a widget appear as
 * extra children after the real child widgets, made on first request and registered by hand, since
 * they have no QObject.
 */
#include "vcl/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include <vector>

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

// A text that a control paints in a part of its own, read as a label.
class TPartAccessible : public QAccessibleInterface {
 public:
  TPartAccessible(QWidget* widget, int index) : FWidget(widget), FIndex(index) {}

  // A part stops being valid when its widget goes away or the control's part count drops to its
  // index or below; text() and rect() then return empty values.
  bool isValid() const override { return Control() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FWidget ? FWidget->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return FWidget ? QAccessible::queryAccessibleInterface(FWidget) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    TControl* control = Control();
    return control && t == QAccessible::Name ? ToQString(Trim(control->AccessiblePartText(FIndex))) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    TControl* control = Control();
    if (control == nullptr) return QRect();
    TRect r = control->AccessiblePartRect(FIndex);
    // The control gives the part's rectangle in its own coordinates, while Qt expects screen
    // coordinates.
    return QRect(FWidget->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !FWidget || !FWidget->isVisible();
    s.readOnly = true;
    return s;
  }

 private:
  // The control while it still has the part.
  TControl* Control() const {
    TControl* control = ControlOf(FWidget);
    return control && FIndex < control->AccessiblePartCount() ? control : nullptr;
  }
  QPointer<QWidget> FWidget;
  int FIndex;
};

class TControlAccessible : public QAccessibleWidget {
 public:
  TControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  ~TControlAccessible() override {
    // The registered part interfaces belong to no QObject whose end would remove them, so they
    // must be taken out of Qt's registry here.
    for (QAccessible::Id id : FParts) QAccessible::deleteAccessibleInterface(id);
  }

  // The child widgets, then the parts.
  int childCount() const override { return QAccessibleWidget::childCount() + PartCount(); }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    // With 2 child widgets and 3 parts, index 3 is part 1; parts 0 and 1 are then both made if
    // missing, so that a part's place in FParts is always its index.
    index -= widgets;
    if (index >= PartCount()) return nullptr;
    while (static_cast<int>(FParts.size()) <= index)
      FParts.push_back(QAccessible::registerAccessibleInterface(
          new TPartAccessible(widget(), static_cast<int>(FParts.size()))));
    return QAccessible::accessibleInterface(FParts[static_cast<size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // FParts may hold more entries than the control has parts now, because it never shrinks; such
    // a leftover part is reported as no child (-1).
    for (size_t i = 0; i < FParts.size(); ++i)
      if (QAccessible::accessibleInterface(FParts[i]) == child)
        return static_cast<int>(i) < PartCount() ? QAccessibleWidget::childCount() + static_cast<int>(i) : -1;
    return QAccessibleWidget::indexOfChild(child);
  }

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
    // The press action is offered and handled here only while the role is a push button; other
    // actions go to Qt's own handling.
    if (name != pressAction() || role() != QAccessible::PushButton) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // What a click does, and like a click only on a button that is shown and enabled. It runs from the
    // loop, so that the caller gets its answer before whatever the click opens (a modal window) runs.
    QPointer<QWidget> w = widget();
    if (!w->isVisible() || !w->isEnabled()) return;
    QTimer::singleShot(0, w, [w] {
      // The control is looked up again when the timer fires, because it may have lost this widget
      // since the request.
      if (TControl* control = ControlOf(w)) DispatchEvent([control] { control->Click(); });
    });
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  int PartCount() const {
    TControl* control = ControlOf(widget());
    return control ? control->AccessiblePartCount() : 0;
  }
  mutable std::vector<QAccessible::Id> FParts;  // made when first asked for, kept until this goes
};

QAccessibleInterface* ControlAccessibleFactory(const QString&, QObject* object) {
  TControl* control = ControlOf(qobject_cast<QWidget*>(object));
  // Returning nullptr leaves the object to Qt's other factories and its standard interfaces, so
  // ordinary widgets keep their usual description.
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
