#pragma once

class TDbConnection;

/// The writes of one user action as one database transaction: begun when the
/// guard is made, stored by commit(), undone when the guard goes out of scope
/// uncommitted (an error, an early return). Guards nest: an inner guard is a
/// savepoint of the outer transaction, so a helper that writes several rows
/// can take its own guard and still be part of a larger action.
class TDbTransaction
{
public:
    /// Begins the transaction. Throws TDbError when the database cannot be
    /// written (another program holds it, the file is read-only).
    explicit TDbTransaction(TDbConnection& connection);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    /// Stores everything written since the guard was made. Throws TDbError;
    /// the guard then still undoes what is left when it goes.
    void commit();

private:
    TDbConnection& m_connection;
    int m_depth;
    bool m_open = true;
};
