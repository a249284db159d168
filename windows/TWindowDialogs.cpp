#include "TWindowDialogs.h"

#include "Tdm.h"

TWindowDialogs::TWindowDialogs(Tdm& module, QWidget* parent) : m_module(module), m_parent(parent)
{
    for (const TFactory& factory : Factories()) {
        m_dialogs.push_back(factory(*this));
        m_dialogs.back()->RegisterWith(m_module.Dialogs());
    }
}

TWindowDialogs::~TWindowDialogs()
{
    for (const auto& dialog : m_dialogs)
        dialog->UnregisterFrom(m_module.Dialogs());
}

std::vector<TWindowDialogs::TFactory>& TWindowDialogs::Factories()
{
    // Built on first use, so that the order of static initialisation does not matter.
    static std::vector<TFactory> factories;
    return factories;
}
