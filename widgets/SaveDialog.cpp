#include "SaveDialog.h"

#include <QMessageBox>

ReportSaveDialog::ReportSaveDialog(QWidget* parent, Refusal refusal)
    : QFileDialog(parent, tr("Save the report"))
    , refusal_(std::move(refusal))
{
    setAcceptMode(QFileDialog::AcceptSave);
    // The platform's own dialog would ask to replace a file before we could refuse it.
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters({tr("Text (*.txt)"), tr("JSON (*.json)"), tr("CSV (*.csv)")});
}

void ReportSaveDialog::accept()
{
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        if (const auto refused = refusal_(files.front())) {
            if (refused_ == nullptr)
                refused_ = new QMessageBox(QMessageBox::Warning, windowTitle(), {}, QMessageBox::Ok, this);
            refused_->setText(*refused);
            refused_->open();
            return;
        }
    }
    QFileDialog::accept();
}
