#pragma once

#include "index/IndexTable.h"
#include "ui_Unit1.h"

#include <QWidget>

// The main window: two index files listed side by side and the report of how they differ.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // Zero until the first load; every load writes over them in place.
    artidx::IndexTable Table1{};
    artidx::IndexTable Table2{};
};

extern TForm1* Form1;
