#pragma once

#include "index/Compare.h"
#include "index/IndexTable.h"
#include "ui_Unit1.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QInputDialog;

// The main window: two index files listed side by side and the report of how they differ.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // Selects the slot in both lists, with its report line when it differs.
    void SelectSlot(std::size_t slot);
    // The slot selected in the lists, if any.
    std::optional<std::size_t> SelectedSlot() const;
    void NextDifference();
    void PreviousDifference();
    // Asks for a slot to go to.
    void GoToSlot();
    QInputDialog* GoToDialog() const { return goTo_; }

    // Zero until the first load; every load writes over them in place.
    artidx::IndexTable Table1{};
    artidx::IndexTable Table2{};

private:
    void ShowCompared(bool shown);
    void SlotSelected(int row);
    void ReportCursorMoved(int line);
    void StepTo(std::optional<std::size_t> index, const char* noneText);
    void GoToEntered(const QString& text);

    artidx::Comparison comparison_;
    bool compared_ = false;  // comparison_ describes what the lists show
    bool linking_ = false;   // a selection is being carried to the other views
    QInputDialog* goTo_ = nullptr;
};

extern TForm1* Form1;
