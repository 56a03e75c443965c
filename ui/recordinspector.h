#pragma once
// View > Record Inspector: the unit on screen as the 88 bytes of its record, beside the main
// window. It follows the edit session (the unit on screen, every step, typing, open, save) and the
// main window's controls: the one in use (the focus, or the pointer over it) lights its bytes and
// bits and tells its field. A click on a byte or a bit takes the focus to the control that shows
// it. The selected bytes are read as numbers and text, and the units of the document that use
// the selected byte or bit are listed; a click on one goes to it.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controlbinding.h"
#include "unitdata/unitrecord.h"

class QAction;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RecordHexView;
class TEditSession;

class TRecordInspectorForm : public QWidget {
  Q_OBJECT

 public:
  // What the main window tells of its controls: the field and bits one shows, and the control
  // that shows a bit of a field (a weapon's field selects its weapon), nullptr for none.
  struct Controls {
    std::function<std::optional<ControlBinding>(const QWidget*)> BindingOf;
    std::function<QWidget*(const UnitField&, int valueBit)> ControlShowing;
  };

  // `mainWindow`: the window of the controls, with which the inspector closes.
  TRecordInspectorForm(TEditSession& session, Controls controls, QWidget* mainWindow);
  ~TRecordInspectorForm() override;

  // The main window's actions, whose shortcuts then work in this window too.
  void AddWindowActions(const QList<QAction*>& actions);
  // Follows the pointer over the controls under `area`.
  void WatchControls(QWidget& area);
  // Shows the inspector, the first time beside the main window, and raises it.
  void ShowBeside(const QWidget& mainWindow);
  // Brings the view up to date now (it follows the session at the next turn of the event loop).
  void Refresh();

 signals:
  // A click on a unit of the list of those that use a byte or bit.
  void UnitChosen(int unit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Lit {
    QPointer<QWidget> Control;
    ControlBinding Binding;
  };

  void Queue();
  // The control of the main window `widget` is, or is part of, with what it shows.
  std::optional<Lit> ControlAt(QWidget* widget) const;
  void FocusChanged(QWidget* now);
  // The bytes the control in use shows, framed in the view; its field told.
  void ShowLit();
  void ShowReadouts();
  void ShowSurvey();
  // A byte or bit chosen in the view: the focus goes to the control that shows it.
  void Chosen(int offset, int bit);
  void SurveyItemClicked(QTreeWidgetItem* item);

  TEditSession& FSession;
  Controls FControls;
  QWidget* FMainWindow;
  RecordHexView* FHexView = nullptr;
  QLabel* FUnitLabel = nullptr;
  QLabel* FFieldInfo = nullptr;
  QLabel* FNote = nullptr;
  QTableWidget* FReadouts = nullptr;
  QLabel* FSurveyHeading = nullptr;
  QTreeWidget* FSurvey = nullptr;

  std::optional<Lit> FFocus;            // the control of the main window with the focus
  std::optional<Lit> FHover;            // the control under the pointer
  std::vector<TFileUnit> FRecords;      // the document as the screen shows it
  std::vector<TFileUnit> FFileRecords;  // the unit file as last read or saved
  // What the survey list shows, so that a step that changes none of it rebuilds nothing.
  struct SurveyKey {
    int Offset = -1;
    int Bit = -1;
    int DocumentSteps = -1;
    std::vector<std::uint8_t> Column;  // the byte of each unit
    bool operator==(const SurveyKey&) const = default;
  };
  SurveyKey FSurveyKey;
  int FDocumentSteps = 0;  // counts the changes of the document's records and names
  bool FQueued = false;
  bool FPlaced = false;
};
