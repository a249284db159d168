#include "TfmWelcome.h"

#include "BudgetFileType.h"
#include "TFileNameEdit.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TfmWelcome::TfmWelcome(Tdm& module, TBudgetFile& file, TWelcomeMode mode, QWidget* parent)
    : QDialog(parent), m_module(module), m_file(file), m_mode(mode),
      m_rbCreate(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Create New Budget File"), this)),
      m_rbUse(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Use Existing Budget File"), this)),
      m_rbRestore(new QRadioButton(QCoreApplication::translate("TfmWelcome", "Restore Budget File From Backup"), this)),
      m_laBackup(new QLabel(QCoreApplication::translate("TfmWelcome", "Backup Location:"), this)),
      m_edBackup(new TFileNameEdit(this)), m_edDatabase(new TFileNameEdit(this)),
      m_edAlias(new QLineEdit(QCoreApplication::translate("TfmWelcome", "My Finances"), this)),
      m_btProceed(new QPushButton(QCoreApplication::translate("TfmWelcome", "Proceed"), this)),
      m_btExit(new QPushButton(QCoreApplication::translate("TfmWelcome", "Exit"), this))
{
    setObjectName(QStringLiteral("fmWelcome"));
    setWindowTitle(tr("Welcome to Quillpurse!"));

    auto* label2 = new QLabel(tr("Please choose one of the following options:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2->font();
    bold.setBold(true);
    label2->setFont(bold);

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

    m_laBackup->setObjectName(QStringLiteral("laBackup"));
    m_laBackup->setBuddy(m_edBackup);
    m_edBackup->setObjectName(QStringLiteral("edBackup"));
    m_edBackup->SetDialogKind(TPrompt::TFileDialogKind::Open);
    m_edBackup->SetFilter(BudgetFileType::FilterName(), BudgetFileType::Patterns());
    m_edBackup->SetMustExist(true);

    auto* label1 = new QLabel(tr("Budget File Location:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(m_edDatabase);
    m_edDatabase->setObjectName(QStringLiteral("edDatabase"));
    m_edDatabase->SetDialogKind(TPrompt::TFileDialogKind::Save);
    m_edDatabase->SetDefaultExtension(BudgetFileType::Extension());
    m_edDatabase->SetFilter(BudgetFileType::FilterName(), BudgetFileType::Patterns());

    auto* label3 = new QLabel(tr("Alias:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setBuddy(m_edAlias);
    m_edAlias->setObjectName(QStringLiteral("edAlias"));

    m_btProceed->setObjectName(QStringLiteral("btProceed"));
    m_btProceed->setDefault(true);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    m_btExit->setAutoDefault(false);
    connect(m_btProceed, &QPushButton::clicked, this, &TfmWelcome::btProceedClick);
    connect(m_btExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(m_laBackup, 0, 0);
    fields->addWidget(m_edBackup, 0, 1);
    fields->addWidget(label1, 1, 0);
    fields->addWidget(m_edDatabase, 1, 1);
    fields->addWidget(label3, 2, 0);
    fields->addWidget(m_edAlias, 2, 1);
    fields->setColumnStretch(1, 1);
    m_edDatabase->setMinimumWidth(400);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btProceed);
    buttons->addWidget(m_btExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label2);
    layout->addWidget(m_rbCreate);
    layout->addWidget(m_rbUse);
    layout->addWidget(m_rbRestore);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
        m_edDatabase->SetFileName(module.FileRegistry().DefaultDatabaseName(mode));
        m_edAlias->setText(module.FileRegistry().DefaultAlias());
        m_rbCreate->setChecked(true);
        break;
    case TWelcomeMode::Edit:
        setWindowTitle(tr("Edit Existing Quillpurse File"));
        m_btExit->setText(tr("Cancel"));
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
    dialog.m_edBackup->SetFileName(backupFileName);
    if (dialog.exec() != QDialog::Accepted)
        return TWelcomeChoice::None;
    file.FileName = DatabaseFileName(dialog.m_edDatabase->FileName());
    file.Alias = dialog.m_edAlias->text().trimmed();
    backupFileName = dialog.m_edBackup->FileName();
    return dialog.m_choice;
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
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

void TfmWelcome::btProceedClick()
{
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
        if (!QFileInfo(backup).isFile())
            return tr("The backup copy \"%1\" does not exist.").arg(native(backup));
        break;
    }
    case TWelcomeChoice::None:
        break;
    }
    return {};
}

void TfmWelcome::ShowBackup(bool visible)
{
    m_laBackup->setVisible(visible);
    m_edBackup->setVisible(visible);
}
