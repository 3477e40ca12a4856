#include "Unit1.h"

#include "index/Compare.h"
#include "widgets/Application.h"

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

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    connect(ListBox1, &TListBox::Click, this, Guarded([this] { ListBox1Click(ListBox1); }));
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    artidx::CompareIndexFiles(*StatusBar1, PathFromText(Edit1->text()), PathFromText(Edit2->text()), ListBox1->Rows(),
                              ListBox2->Rows(), *Memo1, Table1, Table2);
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= Table1.size())
        return;
    setWindowTitle(QString::number(Table1[static_cast<std::size_t>(row)].Size));
}
