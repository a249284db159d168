#pragma once

#include "TDialogs.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class Tdm;

/// The data module's dialogs answered by the program's real windows, each
/// opened modally over the given parent (the main window, or nothing at
/// start-up). Every dialog registers itself from its own file:
///
///     class TMyWindow final : public TWindowDialog<TMyDialog> { ... };
///     const bool registered = TWindowDialogs::Add<TMyWindow>();
///
/// so adding a window adds files and edits none of the shared ones. Creating
/// a TWindowDialogs registers them all with the module; destroying it takes
/// back those still registered.
class TWindowDialogs
{
public:
    TWindowDialogs(Tdm& module, QWidget* parent = nullptr);
    ~TWindowDialogs();
    TWindowDialogs(const TWindowDialogs&) = delete;
    TWindowDialogs& operator=(const TWindowDialogs&) = delete;

    Tdm& Module() const { return m_module; }
    /// The window the dialogs open over.
    QWidget* Parent() const { return m_parent.data(); }

    /// Called after the transaction editor's "Add new..." added a category,
    /// so that the main window's category lists learn it too.
    void SetCategoriesChangedHandler(std::function<void()> handler) { m_categoriesChanged = std::move(handler); }
    const std::function<void()>& CategoriesChangedHandler() const { return m_categoriesChanged; }

    /// One window's side of a dialog interface.
    class TDialog
    {
    public:
        virtual ~TDialog() = default;
        virtual void RegisterWith(TDialogs& dialogs) = 0;
        virtual void UnregisterFrom(TDialogs& dialogs) = 0;
    };

    /// Makes `Window` (a TWindowDialog, constructible from TWindowDialogs&)
    /// one of the dialogs every TWindowDialogs creates. Called once per
    /// window, from a static initialiser in its own file.
    template <class Window> static bool Add()
    {
        Factories().push_back([](TWindowDialogs& owner) { return std::make_unique<Window>(owner); });
        return true;
    }

private:
    using TFactory = std::function<std::unique_ptr<TDialog>(TWindowDialogs& owner)>;
    static std::vector<TFactory>& Factories();

    Tdm& m_module;
    QPointer<QWidget> m_parent;
    std::function<void()> m_categoriesChanged;
    std::vector<std::unique_ptr<TDialog>> m_dialogs;
};

/// The base of a window that answers the dialog interface `Interface`.
template <class Interface> class TWindowDialog : public TWindowDialogs::TDialog, public Interface
{
public:
    explicit TWindowDialog(TWindowDialogs& owner) : m_owner(owner) {}
    void RegisterWith(TDialogs& dialogs) override { dialogs.Register<Interface>(this); }
    void UnregisterFrom(TDialogs& dialogs) override { dialogs.Unregister<Interface>(this); }

protected:
    TWindowDialogs& Owner() const { return m_owner; }

private:
    TWindowDialogs& m_owner;
};
