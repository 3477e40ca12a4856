#pragma once

#include "behaviour/Export.h"

#include <QFileDialog>

#include <functional>
#include <optional>

class QMessageBox;

// Asks where to save the report. A file the report may not be written to is refused here,
// before any question about replacing it, and the dialog stays open for another name.
class ReportSaveDialog final : public QFileDialog {
    Q_OBJECT

public:
    using Refusal = std::function<std::optional<QString>(const QString& file)>;

    ReportSaveDialog(QWidget* parent, Refusal refusal);

    // The type of report chosen in the dialog.
    artidx::ReportFormat ChosenFormat() const;
    // The refusal shown last, if it is still open.
    QMessageBox* Refused() const { return refused_; }

public slots:
    void accept() override;

private:
    Refusal refusal_;
    QMessageBox* refused_ = nullptr;
};
