#pragma once

// A main window shown headless over two small index files of our own.
#include "Fixtures.h"
#include "Unit1.h"
#include "widgets/Application.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace artidx::test {

inline constexpr IndexEntry Present{0x100, 0x40, 0};

inline std::vector<IndexEntry> FirstFile()
{
    // Slots 0 to 3 get the sizes 0, 77, -1 and 576 (0x240), so a size in the caption tells which
    // of them was selected. Slot 1 also has position -1 and is listed as empty despite its size.
    auto records = Records(SlotCount, Present);
    records[0] = {0, 0, 0};
    records[1] = {-1, 77, 0};
    records[2] = {5, -1, 0};
    records[3] = {8, 0x240, 0};
    return records;
}

inline std::vector<IndexEntry> SecondFile()
{
    auto records = FirstFile();
    // One slot loses its position and one changes its size, so a compare with FirstFile gives a
    // report of two lines.
    records[0x1A].Position = -1;
    records[0x4000].Size = 0x120;
    return records;
}

inline std::string Describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

inline std::vector<std::string> RowsOf(TListBox& list)
{
    std::vector<std::string> rows;
    for (int r = 0; r < list.Rows().rowCount(); ++r)
        rows.emplace_back(list.Rows().row(r));
    return rows;
}

// The colour a row is painted in, beside its text's end, scrolled into view.
inline QColor PixelOfRow(TListBox& list, int row)
{
    list.scrollTo(list.model()->index(row, 0), QAbstractItemView::PositionAtTop);
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    return list.viewport()->grab().toImage().pixelColor(rect.right() - 3, rect.center().y());
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        WriteIndex(dir / "first.mul", FirstFile());
        WriteIndex(dir / "second.mul", SecondFile());
        previousHandler = SetExceptionHandler([this](const std::string& message) { errors.push_back(message); });
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The handler writes to errors through this, so it has to be replaced before the members go.
    ~WindowTest() override { SetExceptionHandler(previousHandler); }

    void Compare(const char* first, const char* second)
    {
        form.Edit1->setText(QString::fromStdString((dir / first).string()));
        form.Edit2->setText(QString::fromStdString((dir / second).string()));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        WaitForCompare();
    }

    // A compare runs off the window's thread; this waits until the window has its outcome.
    void WaitForCompare()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form.Comparing(); }, 10000)) << "the compare never ended";
        QApplication::processEvents();
    }

    void ClickRow(TListBox& list, int row)
    {
        const QModelIndex index = list.model()->index(row, 0);
        // visualRect is in viewport coordinates, so the row is scrolled into view before its
        // centre is clicked.
        list.scrollTo(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
    }

    std::string Caption() const { return form.windowTitle().toStdString(); }
    std::vector<std::string> Report() const
    {
        std::vector<std::string> lines;
        // An empty report gives one empty string, not an empty vector, because split keeps empty
        // parts.
        for (const QString& line : form.Memo1->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }
    std::string Full(const char* name) const { return std::filesystem::absolute(dir / name).string(); }

    TempDir dir;
    std::vector<std::string> errors;
    ExceptionHandler previousHandler;
    TForm1 form;
};

}  // namespace artidx::test
