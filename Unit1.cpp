#include "Unit1.h"

#include "index/Describe.h"
#include "widgets/Application.h"
#include "widgets/Text.h"

#include <QInputDialog>
#include <QScrollBar>
#include <QShortcut>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    // A stored layout keeps sizes only; the window's place and its font in pixels are set here.
    move(232, 129);
    setFixedSize(size());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    ListBox1->SetItemHeight(13);
    ListBox2->SetItemHeight(13);

    Edit1->setAccessibleName(tr("First file (installed)"));
    Edit2->setAccessibleName(tr("Second file (working copy)"));
    ListBox1->setAccessibleName(tr("Slots of the first file"));
    ListBox2->setAccessibleName(tr("Slots of the second file"));
    Memo1->setAccessibleName(tr("Difference report"));
    StatusBar1->setAccessibleName(tr("Status"));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    connect(ListBox1, &TListBox::Click, this, Guarded([this] {
                ListBox1Click(ListBox1);
                SlotSelected(ListBox1->ItemIndex());
            }));
    connect(ListBox2, &TListBox::Click, this, [this] { SlotSelected(ListBox2->ItemIndex()); });
    connect(Memo1, &TMemo::CursorMoved, this, &TForm1::ReportCursorMoved);
    Memo1->SetLineToolTip([this](int line) {
        return compared_ && line >= 0 && static_cast<std::size_t>(line) < comparison_.Count()
                   ? ComparedTables{&comparison_, &Table1, &Table2}.Details(
                         comparison_.differences[static_cast<std::size_t>(line)].slot)
                   : QString();
    });

    // Row r is slot r in both lists, so they scroll as one.
    QScrollBar* bar1 = ListBox1->verticalScrollBar();
    QScrollBar* bar2 = ListBox2->verticalScrollBar();
    connect(bar1, &QScrollBar::valueChanged, bar2, &QScrollBar::setValue);
    connect(bar2, &QScrollBar::valueChanged, bar1, &QScrollBar::setValue);

    const auto shortcut = [this](QKeySequence keys, void (TForm1::*step)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, step);
    };
    shortcut(QKeySequence(Qt::Key_F7), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Down), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &TForm1::GoToSlot);
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    // The run writes over the tables, so nothing may show the last compare of them meanwhile.
    ShowCompared(false);
    try {
        comparison_ = artidx::CompareIndexFiles(*StatusBar1, PathFromText(Edit1->text()), PathFromText(Edit2->text()),
                                                ListBox1->Rows(), ListBox2->Rows(), *Memo1, Table1, Table2);
    } catch (...) {
        // The report of the files before would otherwise stand beside the lists of these.
        Memo1->Clear();
        throw;
    }
    ShowCompared(true);
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= Table1.size())
        return;
    setWindowTitle(QString::number(Table1[static_cast<std::size_t>(row)].Size));
}

void TForm1::ShowCompared(bool shown)
{
    compared_ = shown;
    const ComparedTables compared = shown ? ComparedTables{&comparison_, &Table1, &Table2} : ComparedTables{};
    ListBox1->SetCompared(compared);
    ListBox2->SetCompared(compared);
    StatusBar1->SetSlotText({});
    if (!shown) {
        StatusBar1->SetSummary({});
        return;
    }
    std::string summary = artidx::DifferenceCountText(comparison_);
    for (const auto& [file, whole] : {std::pair{1, comparison_.wholeRecords1}, std::pair{2, comparison_.wholeRecords2}}) {
        if (const std::string text = artidx::ShortFileText(file, whole); !text.empty())
            summary += ". " + text;
    }
    StatusBar1->SetSummary(ToQString(summary));
}

std::optional<std::size_t> TForm1::SelectedSlot() const
{
    for (const TListBox* list : {ListBox1, ListBox2}) {
        if (const int row = list->ItemIndex(); row >= 0)
            return static_cast<std::size_t>(row);
    }
    return std::nullopt;
}

void TForm1::SelectSlot(std::size_t slot) { SlotSelected(static_cast<int>(slot)); }

void TForm1::SlotSelected(int row)
{
    if (linking_ || row < 0)
        return;
    linking_ = true;
    // The first list's own click handler shows the slot's size in the caption, as a click does.
    ListBox1->SetItemIndex(row < ListBox1->Rows().rowCount() ? row : -1);
    ListBox2->SetItemIndex(row < ListBox2->Rows().rowCount() ? row : -1);
    const auto slot = static_cast<std::size_t>(row);
    const auto line = compared_ ? comparison_.IndexOf(slot) : std::nullopt;
    Memo1->HighlightLine(line ? static_cast<int>(*line) : -1);
    if (line)
        Memo1->SetCurrentLine(static_cast<int>(*line));
    StatusBar1->SetSlotText(compared_ ? ComparedTables{&comparison_, &Table1, &Table2}.Change(slot) : QString());
    linking_ = false;
}

void TForm1::ReportCursorMoved(int line)
{
    if (linking_ || !compared_ || line < 0 || static_cast<std::size_t>(line) >= comparison_.Count())
        return;
    SelectSlot(comparison_.differences[static_cast<std::size_t>(line)].slot);
}

void TForm1::StepTo(std::optional<std::size_t> index, const char* noneText)
{
    if (!compared_) {
        StatusBar1->SetSimpleText("Nothing compared yet");
        return;
    }
    if (comparison_.Count() == 0) {
        StatusBar1->SetSimpleText("No slot differs");
        return;
    }
    if (!index) {
        StatusBar1->SetSimpleText(noneText);
        return;
    }
    SelectSlot(comparison_.differences[*index].slot);
}

void TForm1::NextDifference()
{
    StepTo(compared_ ? comparison_.NextAfter(SelectedSlot()) : std::nullopt, "No more differences after this slot");
}

void TForm1::PreviousDifference()
{
    StepTo(compared_ ? comparison_.PreviousBefore(SelectedSlot()) : std::nullopt,
           "No more differences before this slot");
}

void TForm1::GoToSlot()
{
    if (goTo_ == nullptr) {
        goTo_ = new QInputDialog(this);
        goTo_->setWindowTitle(tr("Go to slot"));
        goTo_->setWindowModality(Qt::WindowModal);
        connect(goTo_, &QInputDialog::textValueSelected, this, &TForm1::GoToEntered);
    }
    goTo_->setLabelText(tr("Slot (Land 1A, Art 3001 or a slot number):"));
    goTo_->setTextValue({});
    goTo_->open();
}

void TForm1::GoToEntered(const QString& text)
{
    const auto slot = artidx::ParseSlot(text.toStdString());
    if (!slot) {
        goTo_->setLabelText(tr("\"%1\" names no slot. Enter Land 0 to 3FFF, Art 0 to 3FFE (hex), "
                               "or a slot number from 0 to 32766:")
                                .arg(text));
        goTo_->setTextValue(text);
        goTo_->open();
        return;
    }
    SelectSlot(*slot);
}
