#pragma once

#include <exception>
#include <utility>

/// Runs steps that must all run, also after one of them failed (rebinding the
/// views, resuming their updates), and keeps the first error for the caller:
/// that is the one the user is told about, the later ones follow from it.
///
///     TFirstError first;
///     first.Run([&] { Delete(); });
///     first.Run([&] { Reload(); });
///     first.Rethrow();
class TFirstError
{
public:
    /// Runs `step`; what it throws is kept when no earlier step failed.
    template <class F> void Run(F&& step) noexcept
    {
        try {
            std::forward<F>(step)();
        } catch (...) {
            if (!m_error)
                m_error = std::current_exception();
        }
    }

    bool Failed() const { return static_cast<bool>(m_error); }

    /// Throws the first error kept; nothing when every step ran to its end.
    void Rethrow() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::exception_ptr m_error;
};
