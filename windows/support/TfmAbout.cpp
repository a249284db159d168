/*
 * Shows the About dialog: a fixed-size window with one tab holding the program icon, the name, the
 * version and two clickable addresses taken from the support settings. The addresses are
 * TLinkLabel instances, which open their address through OpenAddress when a left click is released
 * inside them. Execute builds the dialog from the stored settings, or from the defaults when dm is
 * unset, and runs it modally.
 */
#include "TfmAbout.h"

#include "OpenAddress.h"
#include "ProgramVersion.h"
#include "ReportError.h"
#include "Tdm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

/// A label that opens its hint (else its caption) as an address when
/// clicked, underlined while the mouse is over it.
class TLinkLabel final : public QLabel
{
public:
    TLinkLabel(const QString& caption, const QString& hint, QWidget* parent) : QLabel(caption, parent)
    {
        setToolTip(hint);
        setCursor(Qt::PointingHandCursor);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        // A link's colour is the theme's, which reads on its windows.
        setForegroundRole(QPalette::Link);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Requiring the release inside the label lets the user cancel a click by dragging off it
        // before letting go.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The tooltip is the address; the caption is used only when there is no tooltip.
        RunReporting(this, [this] { OpenAddress(this, QUrl(toolTip().isEmpty() ? text() : toolTip())); });
    }
    void enterEvent(QEnterEvent* event) override
    {
        SetUnderline(true);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        SetUnderline(false);
        QLabel::leaveEvent(event);
    }

private:
    // The current font is copied first, so the bold set in the constructor survives the underline
    // change.
    void SetUnderline(bool on)
    {
        QFont underlined = font();
        underlined.setUnderline(on);
        setFont(underlined);
    }
};

} // namespace

TfmAbout::TfmAbout(const TSupportSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(tr("About"));

    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("tsInfo"));
    auto* icon = new QLabel(info);
    // Falls back to the style's computer icon when the application has no window icon set.
    const QIcon programIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    auto* productName = new QLabel(QStringLiteral("Quillpurse"), info);
    productName->setObjectName(QStringLiteral("laProductName"));
    QFont bold = productName->font();
    bold.setBold(true);
    productName->setFont(bold);
    auto* version = new QLabel(tr("Version ") + ProgramVersion(), info);
    version->setObjectName(QStringLiteral("laVersion"));
    const QString site = settings.site.toString();
    // The label shows the bare site address but opens the address that SupportAddresses::SiteHome
    // builds from it and the program version; the tooltip shows that address too.
    auto* www = new TLinkLabel(site, SupportAddresses::SiteHome(settings.site, ProgramVersion()).toString(), info);
    www->setObjectName(QStringLiteral("laSite"));
    // The company link shows and opens the same address.
    auto* company = new TLinkLabel(settings.companySite.toString(), settings.companySite.toString(), info);
    company->setObjectName(QStringLiteral("laCompany"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(productName);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(www);
    texts->addWidget(company);
    texts->addStretch(1);
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->addWidget(icon, 0, Qt::AlignTop);
    infoLayout->addLayout(texts, 1);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(info, tr("Info"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmAbout::Execute(QWidget* parent)
{
    // When dm is unset, the default settings are used instead of stored ones. The dialog lives on
    // the stack, so it is destroyed when exec returns.
    TfmAbout window(dm ? TSupportSettings::Read(dm->Storage()) : TSupportSettings::Defaults(), parent);
    window.exec();
}
