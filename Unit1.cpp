#include "Unit1.h"

#include "behaviour/Paths.h"
#include "index/Loader.h"
#include "widgets/Application.h"
#include "widgets/BytesDialog.h"
#include "widgets/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>
#include <stdexcept>

// main passes this pointer to CreateForm and then calls RestorePlace and OpenAtStart through it,
// so it must be set by then.
TForm1* Form1 = nullptr;

namespace {

QString PathQText(const std::filesystem::path& path) { return ToQString(artidx::Utf8Text(path)); }

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);
    // A stored layout keeps sizes only; the window's place and its font in pixels are set here.
    move(232, 129);
    storedSize_ = size();
    const auto box = [](const QWidget* widget) {
        const QRect r = widget->geometry();
        return artidx::Box{r.x(), r.y(), r.width(), r.height()};
    };
    stored_ = {box(Edit1),    box(Edit2),   box(Data1),     box(Data2), box(ListBox1),
               box(ListBox2), box(Button1), box(Overview1), box(Memo1), box(StatusBar1)};
    // The data files' fields show only when asked for, so the window starts as it always has.
    Data1->hide();
    Data2->hide();
    setMinimumSize(480, 300);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    ListBox1->SetItemHeight(13);
    ListBox2->SetItemHeight(13);
    ListBox1->Rows().SetView(&view_, 1);
    ListBox2->Rows().SetView(&view_, 2);
    Overview1->SetView(&view_);

    Edit1->setAccessibleName(tr("First file (installed)"));
    Edit2->setAccessibleName(tr("Second file (working copy)"));
    Data1->setAccessibleName(tr("Data file of the first file"));
    Data2->setAccessibleName(tr("Data file of the second file"));
    Data1->setPlaceholderText(tr("Data file of the first index"));
    Data2->setPlaceholderText(tr("Data file of the second index"));
    ListBox1->setAccessibleName(tr("Slots of the first file"));
    ListBox2->setAccessibleName(tr("Slots of the second file"));
    Memo1->setAccessibleName(tr("Difference report"));
    StatusBar1->setAccessibleName(tr("Status"));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    // Enter on the focused button presses it, as Space does.
    Button1->setAutoDefault(true);
    for (PathField* field : {Edit1, Edit2, Data1, Data2}) {
        connect(field, &PathField::Submitted, this, &TForm1::StartCompare);
        connect(field, &PathField::FilesDropped, this, &TForm1::DropFiles);
    }
    setAcceptDrops(true);
    for (QWidget* target : std::initializer_list<QWidget*>{ListBox1->viewport(), ListBox2->viewport()}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

    connect(&job_, &CompareJob::Phase, this, [this](const QString& text) { StatusBar1->SetPhaseText(text); });
    connect(&job_, &CompareJob::Finished, this, &TForm1::Finished);
    connect(&job_, &CompareJob::Failed, this, &TForm1::Failed);
    connect(&watch_, &FileWatch::Settled, this, &TForm1::CheckWatched);

    connect(ListBox1, &TListBox::Click, this, Guarded([this] {
                ListBox1Click(ListBox1);
                SlotSelected(ListBox1->ItemIndex());
            }));
    connect(ListBox2, &TListBox::Click, this, [this] { SlotSelected(ListBox2->ItemIndex()); });
    connect(Memo1, &TMemo::CursorMoved, this, &TForm1::ReportCursorMoved);
    Memo1->SetLineToolTip([this](int line) {
        const auto slot = line >= 0 ? view_.SlotOfReportLine(static_cast<std::size_t>(line)) : std::nullopt;
        return slot ? ToQString(view_.Details(*slot)) : QString();
    });
    connect(Overview1, &Overview::DifferenceClicked, this, &TForm1::SelectSlot);
    connect(ListBox1, &TListBox::Scrolled, this,
            [this] { Overview1->SetVisibleRows(ListBox1->FirstVisibleRow(), ListBox1->VisibleRowCount()); });

    // Row r is the same slot in both lists, so they scroll as one.
    QScrollBar* bar1 = ListBox1->verticalScrollBar();
    QScrollBar* bar2 = ListBox2->verticalScrollBar();
    connect(bar1, &QScrollBar::valueChanged, bar2, &QScrollBar::setValue);
    connect(bar2, &QScrollBar::valueChanged, bar1, &QScrollBar::setValue);

    const auto action = [this](const QString& text, const QKeySequence& keys, auto slot) {
        auto* made = new QAction(text, this);
        made->setShortcut(keys);
        made->setShortcutContext(Qt::WindowShortcut);
        addAction(made);
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    differencesOnly_ = action(tr("Show Differences Only"), QKeySequence(Qt::CTRL | Qt::Key_D),
                              [this](bool on) { SetDifferencesOnly(on); });
    differencesOnly_->setCheckable(true);
    swap_ = action(tr("Swap Sides"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), [this] { SwapSides(); });
    save_ = action(tr("Save Report…"), QKeySequence::Save, [this] { SaveReport(); });
    data_ = action(tr("Compare Data Files"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                   [this](bool on) { ShowDataFields(on); });
    data_->setCheckable(true);
    copy_ = action(tr("Copy Slot Details"), QKeySequence(), [this] {
        if (view_.Selected())
            QApplication::clipboard()->setText(ToQString(view_.Details(*view_.Selected())));
    });
    for (TListBox* list : {ListBox1, ListBox2}) {
        connect(list, &QAbstractItemView::activated, this,
                [this, list](const QModelIndex& index) { ShowBytes(list->Rows().SlotAt(index.row())); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            const QModelIndex index = list->indexAt(at);
            ContextMenu(list, at, index.isValid() ? std::optional(list->Rows().SlotAt(index.row())) : std::nullopt);
        });
    }
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex line = Memo1->indexAt(at);
        ContextMenu(Memo1, at,
                    line.isValid() ? view_.SlotOfReportLine(static_cast<std::size_t>(line.row())) : std::nullopt);
    });

    // Keys of the window itself, not of the windows it opens, such as the bytes of a slot.
    const auto shortcut = [this](const QKeySequence& keys, void (TForm1::*step)()) {
        connect(new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated,
                this, step);
    };
    shortcut(QKeySequence(Qt::Key_F7), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Down), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &TForm1::GoToSlot);
    shortcut(QKeySequence(Qt::Key_F5), &TForm1::StartCompare);
    FitOnScreen();
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    notices_.Asked();
    StartRun();
}

// Gives F5, a submitted field and the queued compare at start the same guarded path as a click on
// the button.
void TForm1::StartCompare()
{
    Guarded([this] { Button1Click(Button1); })();
}

void TForm1::StartRun()
{
    const artidx::DataPaths data = DataNamed();
    StatusBar1->SetSimpleText("Loading File 1");
    job_.Start(Edit1->Path(), Edit2->Path(), data);
}

artidx::DataPaths TForm1::DataNamed() const
{
    return artidx::DataFilesNamed(DataFieldsShown(), Data1->text().toStdString(), Data2->text().toStdString(),
                                  QDir::homePath().toStdString());
}

std::vector<std::filesystem::path> TForm1::FieldPaths() const
{
    return artidx::FieldPaths(Edit1->text().toStdString(), Edit2->text().toStdString(), DataFieldsShown(),
                              Data1->text().toStdString(), Data2->text().toStdString(), QDir::homePath().toStdString());
}

// Reached from the session as well as from the menu action. setChecked does not emit triggered, so
// updating the action does not call back in here.
void TForm1::ShowDataFields(bool shown)
{
    Data1->setVisible(shown);
    Data2->setVisible(shown);
    data_->setChecked(shown);
    // The layout depends on whether the data fields show, and Anchor asks the widgets themselves,
    // so this must follow setVisible.
    Anchor();
    if (shown && Data1->text().isEmpty())
        Data1->setFocus();
}

void TForm1::Finished(const artidx::SharedResult& result)
{
    const int scrolled = ListBox1->verticalScrollBar()->value();
    view_.ShowResult(result);
    Table1 = *result->table1;
    Table2 = *result->table2;
    Memo1->ShowReport(result);
    RowsChanged();
    if (!view_.DifferencesOnly())
        ListBox1->verticalScrollBar()->setValue(scrolled);
    StatusBar1->SetSummaryTexts(view_.SummaryTexts());

    const std::string unwatchable = watched_.Watch(*result);
    QStringList watched;
    for (const auto& path : watched_.Paths())
        watched.push_back(PathQText(path));
    watch_.Watch(watched);
    settings_.RememberPaths(PathQText(result->path1), PathQText(result->path2));
    settings_.RememberDataPaths(PathQText(result->data1), PathQText(result->data2));
    if (bytes_ != nullptr && bytes_->isVisible())
        bytes_->ShowSlot(result, bytes_->Slot());
    for (const std::string& notice : notices_.Finished(unwatchable, settings_.TakeFailure().toStdString()))
        StatusBar1->SetPhaseText(ToQString(notice));
    emit CompareEnded();
    // A write while the files were read is seen here, so that no change is ever lost.
    CheckWatched();
}

void TForm1::Failed(const artidx::CompareFailure& failure)
{
    view_.ShowFailure(failure);
    if (failure.file >= 2 && failure.table1)
        Table1 = *failure.table1;
    if (failure.file >= 3 && failure.table2)
        Table2 = *failure.table2;
    // The report of other files would otherwise stand beside the lists of these.
    Memo1->Clear();
    RowsChanged();
    StatusBar1->SetSummaryTexts(view_.SummaryTexts());
    if (const auto notice = notices_.Failed(failure.message))
        StatusBar1->SetPhaseText(ToQString(*notice));
    else
        HandleException(std::make_exception_ptr(std::runtime_error(failure.message)));
    emit CompareEnded();
}

void TForm1::CheckWatched()
{
    // A compare that is running checks once more when it ends.
    if (job_.Running() || !watched_.Active())
        return;
    const artidx::WatchVerdict verdict = watched_.CheckNow(FieldPaths());
    switch (verdict.action) {
    case artidx::WatchAction::None: break;
    case artidx::WatchAction::Notice: StatusBar1->SetPhaseText(ToQString(verdict.notice)); break;
    case artidx::WatchAction::CompareAgain:
        notices_.OnChange(verdict.notice);
        try {
            StartRun();
        } catch (const std::exception& error) {
            StatusBar1->SetPhaseText(ToQString(artidx::CompareAgainFailed(error.what())));
        }
        break;
    }
}

void TForm1::OpenAtStart(const QStringList& files, const QStringList& data)
{
    const std::array<QString, 2> remembered = settings_.Paths();
    PathField* const fields[] = {Edit1, Edit2};
    for (int i = 0; i < 2; ++i) {
        if (i < files.size())
            fields[i]->setText(files[i]);
        else if (!remembered[static_cast<std::size_t>(i)].isEmpty())
            fields[i]->setText(remembered[static_cast<std::size_t>(i)]);
    }
    // Data files given, or taken by the last compare, show their fields; none, and the window
    // starts as it always has.
    const bool given = std::any_of(data.begin(), data.end(), [](const QString& path) { return !path.isEmpty(); });
    const std::array<QString, 2> rememberedData = settings_.DataPaths();
    const std::array<QString, 2> shownData =
        given ? std::array<QString, 2>{data.value(0), data.value(1)} : rememberedData;
    if (!shownData[0].isEmpty() || !shownData[1].isEmpty()) {
        Data1->setText(shownData[0]);
        Data2->setText(shownData[1]);
        ShowDataFields(true);
    }
    if (files.size() >= 2)
        QMetaObject::invokeMethod(this, &TForm1::StartCompare, Qt::QueuedConnection);
}

void TForm1::RestorePlace()
{
    const QByteArray geometry = settings_.Geometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    FitOnScreen();
}

void TForm1::FitOnScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QSize room = available.marginsRemoved(frame).size();
    setMinimumSize(minimumSize().boundedTo(room));
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    // A window's place is its frame's.
    QRect place(pos(), size().grownBy(frame));
    if (!available.contains(place)) {
        place.moveLeft(std::clamp(place.left(), available.left(),
                                  std::max(available.left(), available.right() - place.width() + 1)));
        place.moveTop(std::clamp(place.top(), available.top(),
                                 std::max(available.top(), available.bottom() - place.height() + 1)));
        move(place.topLeft());
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Anchor();
}

// std::exchange sets the flag and returns its old value, so only the first show queues a fit;
// showing the window again leaves it where the user put it.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a shown window learns the frame it is given, and that a moment later.
    if (!std::exchange(shown_, true))
        QMetaObject::invokeMethod(this, &TForm1::FitOnScreen, Qt::QueuedConnection);
}

void TForm1::Anchor()
{
    if (!storedSize_.isValid())
        return;
    const artidx::FormBoxes boxes =
        artidx::Anchored(stored_, storedSize_.width(), storedSize_.height(), width(), height(), DataFieldsShown());
    const auto place = [](QWidget* widget, const artidx::Box& box) {
        widget->setGeometry(box.x, box.y, box.width, box.height);
    };
    place(Edit1, boxes.edit1);
    place(Edit2, boxes.edit2);
    place(Data1, boxes.data1);
    place(Data2, boxes.data2);
    place(ListBox1, boxes.listBox1);
    place(ListBox2, boxes.listBox2);
    place(Button1, boxes.button1);
    place(Overview1, boxes.overview1);
    place(Memo1, boxes.memo1);
    place(StatusBar1, boxes.statusBar1);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    settings_.RememberGeometry(saveGeometry());
    // A read that waits for a pipe's writer must not outlast the window's wish to close.
    job_.Abandon();
    event->accept();
}

void TForm1::DropFiles(const QStringList& files)
{
    if (files.size() < 2)
        return;
    Edit1->setText(files[0]);
    Edit2->setText(files[1]);
    StartCompare();
}

// One file alone does not say which side it is meant for, so the window itself takes two or more;
// a single file can go to a list.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalFiles(event->mimeData()).size() >= 2)
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.size() < 2)
        return;
    event->acceptProposedAction();
    DropFiles(files);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A file dropped on a list sets the field above it.
    PathField* field = watched == ListBox1->viewport() ? Edit1 : Edit2;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        if (files.size() >= 2)
            DropFiles(files);
        else
            field->setText(files.front());
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || row >= ListBox1->Rows().rowCount())
        return;
    setWindowTitle(QString::number(Table1[ListBox1->Rows().SlotAt(row)].Size));
}

void TForm1::RowsChanged()
{
    linking_ = true;
    ListBox1->Rows().Reset();
    ListBox2->Rows().Reset();
    linking_ = false;
    Overview1->Refresh();
    differencesOnly_->setChecked(view_.DifferencesOnly());
    ShowSelection();
}

void TForm1::ShowSelection()
{
    linking_ = true;
    const int row = view_.SelectedRow().value_or(-1);
    // The first list's own click handler shows the slot's size in the caption, as a click does.
    ListBox1->SetItemIndex(row < ListBox1->Rows().rowCount() ? row : -1);
    ListBox2->SetItemIndex(row < ListBox2->Rows().rowCount() ? row : -1);
    const auto line = view_.SelectedReportLine();
    Memo1->HighlightLine(line ? static_cast<int>(*line) : -1);
    if (line && Memo1->CurrentLine() != static_cast<int>(*line))
        Memo1->SetCurrentLine(static_cast<int>(*line));
    StatusBar1->SetSlotTexts(view_.SlotTexts());
    linking_ = false;
}

void TForm1::SelectSlot(std::size_t slot)
{
    view_.Select(slot);
    ShowSelection();
}

void TForm1::SlotSelected(int row)
{
    if (linking_ || row < 0)
        return;
    view_.Select(ListBox1->Rows().SlotAt(row));
    ShowSelection();
}

void TForm1::ReportCursorMoved(int line)
{
    if (linking_ || line < 0)
        return;
    if (const auto slot = view_.SlotOfReportLine(static_cast<std::size_t>(line)))
        SelectSlot(*slot);
}

void TForm1::NextDifference()
{
    view_.Next();
    ShowSelection();
}

void TForm1::PreviousDifference()
{
    view_.Previous();
    ShowSelection();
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
    const bool differencesOnly = view_.DifferencesOnly();
    if (const auto refused = view_.GoTo(text.toStdString())) {
        goTo_->setLabelText(ToQString(*refused));
        goTo_->setTextValue(text);
        goTo_->open();
        return;
    }
    if (differencesOnly != view_.DifferencesOnly())
        RowsChanged();
    else
        ShowSelection();
}

void TForm1::SetDifferencesOnly(bool on)
{
    if (view_.SetDifferencesOnly(on))
        RowsChanged();
    differencesOnly_->setChecked(view_.DifferencesOnly());
    if (const auto row = view_.SelectedRow())
        ListBox1->scrollTo(ListBox1->Rows().index(*row), QAbstractItemView::PositionAtCenter);
}

void TForm1::SwapSides()
{
    const QString first = Edit1->text();
    Edit1->setText(Edit2->text());
    Edit2->setText(first);
    StartCompare();
}

void TForm1::SaveReport()
{
    if (!view_.Result()) {
        StatusBar1->SetPhaseText(tr("There is no report to save yet"));
        return;
    }
    if (saveDialog_ == nullptr) {
        saveDialog_ = new QFileDialog(this, tr("Save the report"));
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setNameFilters({tr("Text (*.txt)"), tr("JSON (*.json)"), tr("CSV (*.csv)")});
        connect(saveDialog_, &QFileDialog::fileSelected, this, [this](const QString& file) {
            const qsizetype chosen = saveDialog_->nameFilters().indexOf(saveDialog_->selectedNameFilter());
            SaveReportAs(file, chosen == 1   ? artidx::ReportFormat::Json
                               : chosen == 2 ? artidx::ReportFormat::Csv
                                             : artidx::ReportFormat::Text);
        });
    }
    saveDialog_->open();
}

void TForm1::SaveReportAs(const QString& file, artidx::ReportFormat format)
{
    if (!view_.Result())
        return;
    const auto path = artidx::PathFromUtf8(file.toStdString());
    try {
        artidx::SaveReport(*view_.Result(), path, artidx::FormatForFile(path, format));
        StatusBar1->SetPhaseText(tr("Report saved as %1").arg(file));
    } catch (const artidx::SaveError&) {
        HandleException(std::current_exception());
    }
}

void TForm1::ShowBytes(std::size_t slot)
{
    const artidx::SharedResult& result = view_.Result();
    if (!result || !result->comparison.dataCompared) {
        StatusBar1->SetPhaseText(tr("Name the data files (Ctrl+Shift+D) and compare to see a slot's bytes"));
        return;
    }
    if (bytes_ == nullptr)
        bytes_ = new BytesDialog(this);
    bytes_->ShowSlot(result, slot);
    bytes_->show();
    bytes_->raise();
}

void TForm1::ContextMenu(QWidget* on, const QPoint& at, std::optional<std::size_t> slot)
{
    if (slot)
        SelectSlot(*slot);
    auto* menu = new QMenu(this);
    if (on == Memo1) {
        menu->addAction(tr("Copy"), QKeySequence::Copy, this,
                        [this] { QApplication::clipboard()->setText(Memo1->SelectedText()); });
        menu->addAction(tr("Select All"), QKeySequence::SelectAll, Memo1, &QAbstractItemView::selectAll);
        menu->addSeparator();
    }
    copy_->setEnabled(view_.Selected() && view_.Result());
    menu->addActions({copy_, differencesOnly_, swap_, data_, save_});
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Lists and the report give the place in their viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(on);
    menu->popup((area != nullptr ? area->viewport() : on)->mapToGlobal(at));
}
