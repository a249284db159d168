#include "TDbTransaction.h"

#include "TDbConnection.h"

TDbTransaction::TDbTransaction(TDbConnection& connection) : m_connection(connection)
{
    m_connection.BeginTransaction();
    m_depth = m_connection.TransactionDepth();
}

TDbTransaction::~TDbTransaction()
{
    // A connection closed meanwhile has been rolled back by the engine.
    if (m_open && m_connection.TransactionDepth() == m_depth)
        m_connection.Rollback();
}

void TDbTransaction::commit()
{
    if (!m_open)
        return;
    m_connection.Commit();
    m_open = false;
}
