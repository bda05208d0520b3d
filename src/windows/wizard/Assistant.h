#pragma once
// The start-up wizard: four pages that present the program's three steps
// (an introduction; choose the picture folder and correct the pictures;
// make the pages; view the result), with the pictures of the toolbar items
// they speak of. Next and Previous turn the pages; Next on the last page
// reads "Finish" and closes the wizard. Its check box is the preference not
// to show the wizard again after a launch without a document; the box
// writes the preference at once, and the preferences file receives it at
// its next write.
//
// Modeless, 600 x 400, a window of the main window that stays above it
// while shown; Escape closes it as its close button does, Return presses
// Next. One wizard at a time, reached through Get(); closing destroys it,
// and the next Get() starts again on the first page.
#include "controls/ControlFactory.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class Assistant : public QWidget {
    Q_OBJECT
public:
    // The wizard, created at the first call (the caller shows it); a wizard
    // already open comes back as it is, on its current page.
    static Assistant& Get();
    static Assistant* Existing();

    void PushButtonNext_Action();
    void PushButtonPrevious_Action();
    void CheckBoxShowThisAssistant_Action();
    // Any close goes on (the quit's included).
    bool Event_CancelClose(bool appQuitting) const;

    QPushButton* PushButtonNext() const;
    QPushButton* PushButtonPrevious() const;
    QCheckBox* CheckBoxShowThisAssistant() const;
    QLabel* StaticTextHeading() const;
    QStackedWidget* PagePanelAssistant() const;
    const controls::ControlSet& Controls() const { return controls_; }
    qint32 NumberOfSteps() const { return numberOfSteps_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Assistant();
    void Event_Open();

    controls::ControlSet controls_;
    qint32 numberOfSteps_ = 0;
};
