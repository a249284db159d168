/*
 * Runs the dialog that registers a budget file: the user picks create, use or restore, gives the
 * file's location and an alias, and for restore a backup copy. The constructor builds the choices,
 * fields and buttons, then fills the edits and ticks a radio button by mode. Ticking fires the
 * toggled handler, which sets m_choice and the database edit's dialog kind. Proceed runs
 * InputProblem, which checks the alias and file name against the registry and then the disk for
 * the chosen action; only an empty answer accepts. ShowWelcomeDialog then copies the results back
 * to the caller.
 */
#include "TfmWelcome.h"

#include "BudgetFileType.h"
#include "TFileNameEdit.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// CreateButtons must run before the mode switch, because m_btExit stays null until it is created
// there; the other widgets are made in the initializer list so the Create* helpers can wire and
// place them.
TfmWelcome::TfmWelcome(Tdm& module, TBudgetFile& file, TWelcomeMode mode, QWidget* parent)
    : QDialog(parent), m_module(module), m_file(file), m_mode(mode),
      m_rbCreate(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Create New Budget File"), this)),
      m_rbUse(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Use Existing Budget File"), this)),
      m_rbRestore(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Restore Budget File From Backup"), this)),
      m_laBackup(new QLabel(QCoreApplication::translate("TfmWelcome", "Backup Location:"), this)),
      m_edBackup(new TFileNameEdit(this)), m_edDatabase(new TFileNameEdit(this)),
      m_edAlias(new QLineEdit(QCoreApplication::translate("TfmWelcome", "My Finances"), this))
{
    setObjectName(QStringLiteral("fmWelcome"));
    setWindowTitle(tr("Welcome to Quillpurse!"));

    // Half a line between the choices, the fields and the buttons.
    const int gap = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    CreateChoices(*layout);
    layout->addSpacing(gap);
    CreateFields(*layout);
    layout->addSpacing(gap);
    CreateButtons(*layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The backup row starts hidden, since no mode below ticks Restore.
    ShowBackup(false);
    switch (mode) {
    case TWelcomeMode::FirstRun:
        // Shown again after a file that could not be set up, it starts with what the user entered.
        m_edDatabase->SetFileName(file.FileName.isEmpty() ? module.FileRegistry().DefaultDatabaseName(mode)
                                                          : file.FileName);
        m_edAlias->setText(file.Alias.isEmpty() ? module.FileRegistry().DefaultAlias() : file.Alias);
        (QFileInfo::exists(m_edDatabase->FileName()) ? m_rbUse : m_rbCreate)->setChecked(true);
        break;
    case TWelcomeMode::Add:
        setWindowTitle(tr("Add New Quillpurse File"));
        m_btExit->setText(tr("Cancel"));
        // Add starts from the registry's defaults rather than the entry's fields, on Create.
        m_edDatabase->SetFileName(module.FileRegistry().DefaultDatabaseName(mode));
        m_edAlias->setText(module.FileRegistry().DefaultAlias());
        m_rbCreate->setChecked(true);
        break;
    case TWelcomeMode::Edit:
        setWindowTitle(tr("Edit Existing Quillpurse File"));
        m_btExit->setText(tr("Cancel"));
        // Edit shows the entry as registered and ticks Use; InputProblem lets this same name pass
        // even when the file is missing.
        m_edDatabase->SetFileName(file.FileName);
        m_edAlias->setText(file.Alias);
        m_rbUse->setChecked(true);
        break;
    }
}

TWelcomeChoice TfmWelcome::ShowWelcomeDialog(Tdm& module, TBudgetFile& file, QString& backupFileName, TWelcomeMode mode,
                                             QWidget* parent)
{
    TfmWelcome dialog(module, file, mode, parent);
    // Filled in after construction and returned on Proceed whatever was chosen, even when the row
    // stayed hidden.
    dialog.m_edBackup->SetFileName(backupFileName);
    if (dialog.exec() != QDialog::Accepted)
        return TWelcomeChoice::None;
    // Made absolute the same way InputProblem checked it, so the stored name is the one that
    // passed.
    file.FileName = DatabaseFileName(dialog.m_edDatabase->FileName());
    file.Alias = dialog.m_edAlias->text().trimmed();
    backupFileName = dialog.m_edBackup->FileName();
    // Set by the toggled handler of the last ticked button; each mode handled in the constructor
    // ticks one.
    return dialog.m_choice;
}

void TfmWelcome::CreateChoices(QVBoxLayout& layout)
{
    auto* laChoose = new QLabel(tr("Please choose one of the following options:"), this);
    laChoose->setObjectName(QStringLiteral("laChoose"));
    QFont bold = laChoose->font();
    bold.setBold(true);
    laChoose->setFont(bold);

    m_rbCreate->setObjectName(QStringLiteral("rbCreate"));
    m_rbUse->setObjectName(QStringLiteral("rbUse"));
    m_rbRestore->setObjectName(QStringLiteral("rbRestore"));
    // Selecting a button in code makes the choice just as a click does.
    connect(m_rbCreate, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbCreateClick();
    });
    connect(m_rbUse, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbUseClick();
    });
    connect(m_rbRestore, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbRestoreClick();
    });

    layout.addWidget(laChoose);
    layout.addWidget(m_rbCreate);
    layout.addWidget(m_rbUse);
    layout.addWidget(m_rbRestore);
}

void TfmWelcome::CreateFields(QVBoxLayout& layout)
{
    m_laBackup->setObjectName(QStringLiteral("laBackup"));
    m_laBackup->setBuddy(m_edBackup);
    m_edBackup->setObjectName(QStringLiteral("edBackup"));
    m_edBackup->SetDialogKind(TPrompt::TFileDialogKind::Open);
    m_edBackup->SetFilter(BudgetFileType::FilterName(), BudgetFileType::Patterns());
    m_edBackup->SetMustExist(true);

    auto* laDatabase = new QLabel(tr("Budget File Location:"), this);
    laDatabase->setObjectName(QStringLiteral("laDatabase"));
    laDatabase->setBuddy(m_edDatabase);
    m_edDatabase->setObjectName(QStringLiteral("edDatabase"));
    m_edDatabase->SetDialogKind(TPrompt::TFileDialogKind::Save);
    m_edDatabase->SetDefaultExtension(BudgetFileType::Extension());
    m_edDatabase->SetFilter(BudgetFileType::FilterName(), BudgetFileType::Patterns());
    // Room for a usual path at any font size.
    m_edDatabase->setMinimumWidth(m_edDatabase->fontMetrics().averageCharWidth() * 64);

    auto* laAlias = new QLabel(tr("Alias:"), this);
    laAlias->setObjectName(QStringLiteral("laAlias"));
    laAlias->setBuddy(m_edAlias);
    m_edAlias->setObjectName(QStringLiteral("edAlias"));

    auto* fields = new QGridLayout;
    fields->addWidget(m_laBackup, 0, 0);
    fields->addWidget(m_edBackup, 0, 1);
    fields->addWidget(laDatabase, 1, 0);
    fields->addWidget(m_edDatabase, 1, 1);
    fields->addWidget(laAlias, 2, 0);
    fields->addWidget(m_edAlias, 2, 1);
    // Column 1 stretches, so the edits take any extra width and the labels keep theirs.
    fields->setColumnStretch(1, 1);
    layout.addLayout(fields);
}

void TfmWelcome::CreateButtons(QVBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(this);
    m_btProceed = buttons->addButton(tr("Proceed"), QDialogButtonBox::AcceptRole);
    m_btProceed->setObjectName(QStringLiteral("btProceed"));
    m_btProceed->setDefault(true);
    // "Exit" on the first run, "Cancel" when the file manager asks.
    m_btExit = buttons->addButton(tr("Exit"), QDialogButtonBox::RejectRole);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    // Without auto-default, Exit does not become the default button when it has focus, so Enter
    // stays on Proceed.
    m_btExit->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmWelcome::btProceedClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout.addWidget(buttons);
}

void TfmWelcome::keyPressEvent(QKeyEvent* event)
{
    // On the first run only "Exit" (or the window's close box) ends the dialog.
    if (m_mode == TWelcomeMode::FirstRun && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmWelcome::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, also when the file manager opened it.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The three choices differ only in m_choice, the backup row and the database edit's dialog kind:
// Save for a file yet to be made, Open for one to pick.
void TfmWelcome::rbCreateClick()
{
    m_choice = TWelcomeChoice::Create;
    ShowBackup(false);
    m_edDatabase->SetDialogKind(TPrompt::TFileDialogKind::Save);
}

void TfmWelcome::rbUseClick()
{
    m_choice = TWelcomeChoice::Use;
    ShowBackup(false);
    m_edDatabase->SetDialogKind(TPrompt::TFileDialogKind::Open);
}

void TfmWelcome::rbRestoreClick()
{
    m_choice = TWelcomeChoice::Restore;
    ShowBackup(true);
    m_edDatabase->SetDialogKind(TPrompt::TFileDialogKind::Open);
}

QString TfmWelcome::DatabaseFileName(const QString& text)
{
    // The registry keeps full names: a relative one would point elsewhere
    // when the program is started from another folder.
    const QString fileName = text.trimmed();
    // E.g. " budget " entered while the current folder is /data becomes /data/budget; an empty
    // entry stays empty so InputProblem can name it.
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

void TfmWelcome::btProceedClick()
{
    // Checks run in a fixed order and only the first problem is shown, so fixing one may bring up
    // the next.
    const QString problem = InputProblem();
    if (!problem.isEmpty()) {
        TPrompt::Message(this, problem);
        return;
    }
    accept();
}

QString TfmWelcome::InputProblem() const
{
    const QString alias = m_edAlias->text().trimmed();
    const QString fileName = DatabaseFileName(m_edDatabase->FileName());
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    if (alias.isEmpty())
        return tr("Please enter an alias for the budget file.");
    // The entry itself is skipped, so an edit that keeps its names passes.
    if (m_module.FileRegistry().AliasUsed(alias, &m_file))
        return tr("This alias is already used for another budget file.");
    if (fileName.isEmpty())
        return tr("Please enter the name of the budget file.");
    if (m_module.FileRegistry().FileNameUsed(fileName, &m_file))
        return tr("This file name is already used for another budget file.");

    const QFileInfo database(fileName);
    switch (m_choice) {
    case TWelcomeChoice::Create:
        // Create needs a name not yet taken on disk and an existing folder for it; the folder is
        // not made here.
        if (database.exists())
            return tr("The file \"%1\" already exists. Choose \"Use Existing Budget File\" to use it as it is.")
                .arg(native(fileName));
        if (!QFileInfo(database.absolutePath()).isDir())
            return tr("The folder \"%1\" does not exist.").arg(native(database.absolutePath()));
        break;
    case TWelcomeChoice::Use:
        // An edited entry may keep a file that is not there for now.
        if (!database.isFile() && !(m_mode == TWelcomeMode::Edit && fileName == m_file.FileName))
            return tr("The file \"%1\" does not exist.").arg(native(fileName));
        break;
    case TWelcomeChoice::Restore: {
        // The name is handed on as it stands, so it is checked as it stands.
        const QString backup = m_edBackup->FileName();
        if (backup.trimmed().isEmpty())
            return tr("Please choose the backup copy to restore from.");
        // isFile gets the untrimmed name, so a name with stray blanks around it is reported as
        // missing.
        if (!QFileInfo(backup).isFile())
            return tr("The backup copy \"%1\" does not exist.").arg(native(backup));
        break;
    }
    // None adds no check beyond the shared ones above.
    case TWelcomeChoice::None:
        break;
    }
    return {};
}

void TfmWelcome::ShowBackup(bool visible)
{
    // Label and edit go together, and the fixed-size layout grows or shrinks the dialog to match.
    m_laBackup->setVisible(visible);
    m_edBackup->setVisible(visible);
}
