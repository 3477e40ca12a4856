#include "SaveDialog.h"

#include <QMessageBox>

ReportSaveDialog::ReportSaveDialog(QWidget* parent, Refusal refusal)
    : QFileDialog(parent, tr("Save the report"))
    , refusal_(std::move(refusal))
{
    setAcceptMode(QFileDialog::AcceptSave);
    // The platform's own dialog would ask to replace a file before we could refuse it.
    setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const artidx::ReportType& type : artidx::ReportTypes())
        filters << QString::fromStdString(type.label);
    setNameFilters(filters);
}

artidx::ReportFormat ReportSaveDialog::ChosenFormat() const
{
    return artidx::ReportFormatAt(static_cast<std::size_t>(nameFilters().indexOf(selectedNameFilter())));
}

void ReportSaveDialog::accept()
{
    // A name typed without an ending gets the ending of the type chosen.
    setDefaultSuffix(QString::fromStdString(artidx::ReportExtension(ChosenFormat())));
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
