/*
 * Runs the open check on a thread of its own, started by the constructor. Run opens a second
 * connection and, in one read transaction, runs the quick check, then the given check, then the
 * readers, each only when the steps before found nothing. Everything it finds goes into m_result.
 * Wait and the destructor join the thread, so m_result is read only after Run has finished with
 * it.
 */
#include "TOpenCheck.h"

#include "TDbConnection.h"

#include <QCoreApplication>
#include <exception>

// Members start in declaration order and m_thread is declared last, so the thread starts only once
// the check, readers, callback and result it uses exist.
TOpenCheck::TOpenCheck(const QString& path, const QByteArray& password, TCheck check, std::vector<TReader> readers,
                       std::function<void()> finished)
    : m_check(std::move(check)), m_readers(std::move(readers)), m_finished(std::move(finished)),
      m_thread([this, path, password] { Run(path, password); })
{
}

TOpenCheck::~TOpenCheck()
{
    // After Wait has joined, the thread is no longer joinable; a second join would throw.
    if (m_thread.joinable())
        m_thread.join();
}

TOpenCheck::TResult TOpenCheck::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

void TOpenCheck::Run(const QString& path, const QByteArray& password)
{
    try {
        // This connection belongs to the thread alone; the program's connection is not used here.
        TDbConnection db;
        db.Open(path, password);
        // One pass over the file: a page cache would only cost memory.
        db.Execute(QStringLiteral("PRAGMA cache_size = -2048"));
        // One read transaction: the check and the readers see the same file.
        db.Execute(QStringLiteral("BEGIN"));
        m_result.damage = db.QuickCheckProblem();
        if (m_result.damage.isEmpty() && m_check)
            m_result.disagreement = m_check(db);
        if (m_result.damage.isEmpty() && m_result.disagreement.isEmpty()) {
            // `read` turns true only after every reader has returned; if one throws, it stays
            // false.
            for (const TReader& read : m_readers)
                read(db);
            m_result.read = true;
        }
        db.Execute(QStringLiteral("COMMIT"));
        db.Close();
    } catch (const TDbError& failure) {
        m_result.error = failure.Message();
    } catch (const std::exception& failure) {
        m_result.error = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        m_result.error = QCoreApplication::translate("TOpenCheck", "the check stopped on an unknown error");
    }
    // Called on every path, errors included, and on this thread rather than the one that made the
    // object.
    if (m_finished)
        m_finished();
}
