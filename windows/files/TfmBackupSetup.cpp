/*
 * Edits the backup settings (folder, name suffix, number of history copies) in a small modal
 * dialog. EditBackupSettings loads the fields from a TBackupSettings, runs the dialog and, on
 * Save, writes them back. The history count is read from the text the spin box showed when Save
 * was pressed, not from its value, so a typed number counts as typed. THistoriesBox limits the
 * arrow steps to 0..20 while accepting typed numbers up to 9999.
 */
#include "TfmBackupSetup.h"

#include "TFileNameEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The arrows step from 0 to 20 copies; a larger number may be typed.
class THistoriesBox final : public QSpinBox
{
public:
    explicit THistoriesBox(QWidget* parent) : QSpinBox(parent) { setRange(0, 9999); }

    // Stepping always lands inside 0..20: from a typed 25, one step down gives clamp(24, 0, 20) =
    // 20.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, 0, StepMaximum)); }

protected:
    // Greys the arrows at the ends of the step range, so up stays off above 20 as well.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() > 0)
            enabled |= StepDownEnabled;
        if (value() < StepMaximum)
            enabled |= StepUpEnabled;
        return enabled;
    }

private:
    static constexpr int StepMaximum = 20;
};

} // namespace

// The defaults set here ("_backup", 3 copies) are overwritten by EditBackupSettings from the
// current settings.
TfmBackupSetup::TfmBackupSetup(QWidget* parent)
    : QDialog(parent), edLocation(new TFileNameEdit(this)), edSuffix(new QLineEdit(QStringLiteral("_backup"), this)),
      edNumber(new THistoriesBox(this))
{
    setObjectName(QStringLiteral("fmBackupSetup"));
    setWindowTitle(tr("Backup Settings"));

    edLocation->setObjectName(QStringLiteral("edLocation"));
    edLocation->SetDialogKind(TPrompt::TFileDialogKind::Folder);
    edLocation->setMinimumWidth(edLocation->fontMetrics().averageCharWidth() * 52);
    edSuffix->setObjectName(QStringLiteral("edSuffix"));
    edNumber->setObjectName(QStringLiteral("edNumber"));
    edNumber->setValue(3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    save->setObjectName(QStringLiteral("btSave"));
    save->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // As typed: the box puts its last number back once it loses the focus.
        m_historiesText = edNumber->cleanText();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Backup location:"), edLocation);
    fields->addRow(tr("Backup Name Suffix:"), edSuffix);
    fields->addRow(tr("History Copies:"), edNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// On Cancel, `settings` is left untouched.
bool TfmBackupSetup::EditBackupSettings(QWidget* parent, TBackupSettings& settings)
{
    TfmBackupSetup dialog(parent);
    dialog.edLocation->SetFileName(settings.Location);
    dialog.edSuffix->setText(settings.Suffix);
    dialog.edNumber->setValue(settings.Histories);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.Location = dialog.edLocation->FileName();
    settings.Suffix = dialog.edSuffix->text();
    // What is typed counts, above 20 too; an edit left without a number keeps one copy.
    bool isNumber = false;
    const int histories = dialog.m_historiesText.toInt(&isNumber);
    // Example: "35" gives 35 copies; an empty box fails toInt and gives 1.
    settings.Histories = isNumber ? histories : 1;
    return true;
}
