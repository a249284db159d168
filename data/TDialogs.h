#pragma once

#include <QString>
#include <typeindex>
#include <unordered_map>

/// The messages every part of the data module may need to give.
class TMessageDialogs
{
public:
    virtual ~TMessageDialogs() = default;
    /// A plain message box with the text and an Ok button.
    virtual void ShowMessage(const QString& text) = 0;
    /// A message box that tells of a failure (the critical icon) with an Ok button.
    virtual void ShowError(const QString& text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
};

/// What the password prompt tells the user besides asking.
struct TPasswordRequest {
    QString FileName;      ///< the file the password is for
    bool Rejected = false; ///< the password tried last did not open it
};

/// The password prompt ("Budget file is protected").
class TPasswordDialog
{
public:
    virtual ~TPasswordDialog() = default;
    /// True with the entered text on Ok, false on Cancel, leaving `password` unchanged.
    virtual bool AskDatabasePassword(const TPasswordRequest& request, QString& password) = 0;
};

/// How the data module reaches the user. No part below the windows shows
/// anything: each declares the dialog it needs as an interface of its own,
/// the windows register their implementations here, and tests register
/// scripted ones. A dialog nobody registered answers Cancel (and a message
/// goes unshown), so that a module without windows never blocks.
class TDialogs
{
public:
    /// Makes `dialog` the one that answers for `Dialog`; not owned.
    template <class Dialog> void Register(Dialog* dialog) { m_dialogs[std::type_index(typeid(Dialog))] = dialog; }
    /// Forgets `dialog`, when it is still the one registered for `Dialog`.
    template <class Dialog> void Unregister(const Dialog* dialog)
    {
        const auto it = m_dialogs.find(std::type_index(typeid(Dialog)));
        if (it != m_dialogs.end() && it->second == dialog)
            m_dialogs.erase(it);
    }
    /// The dialog registered for `Dialog`, or nullptr.
    template <class Dialog> Dialog* Find() const
    {
        const auto it = m_dialogs.find(std::type_index(typeid(Dialog)));
        return it == m_dialogs.end() ? nullptr : static_cast<Dialog*>(it->second);
    }

    void ShowMessage(const QString& text) const
    {
        if (auto* messages = Find<TMessageDialogs>())
            messages->ShowMessage(text);
    }
    void ShowError(const QString& text) const
    {
        if (auto* messages = Find<TMessageDialogs>())
            messages->ShowError(text);
    }
    bool AskYesNo(const QString& text) const
    {
        auto* messages = Find<TMessageDialogs>();
        return messages && messages->AskYesNo(text);
    }
    bool AskDatabasePassword(const TPasswordRequest& request, QString& password) const
    {
        auto* prompt = Find<TPasswordDialog>();
        return prompt && prompt->AskDatabasePassword(request, password);
    }

private:
    std::unordered_map<std::type_index, void*> m_dialogs;
};
