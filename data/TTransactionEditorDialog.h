#pragma once

#include "DomainRecords.h"

/// The transaction editor.
class TTransactionEditorDialog
{
public:
    virtual ~TTransactionEditorDialog() = default;
    /// Edits `transaction`; true when the user confirmed.
    virtual bool EditTransaction(TTransaction& transaction) = 0;
};
