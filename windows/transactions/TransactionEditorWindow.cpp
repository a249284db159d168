// The transaction editor as the data module's dialog.

#include "TTransactionEditorDialog.h"
#include "TWindowDialogs.h"
#include "TfmTransaction.h"

namespace {

// Registered below as the window form of TTransactionEditorDialog; each edit builds a new editor
// over the owner's parent window.
class TTransactionEditorWindow final : public TWindowDialog<TTransactionEditorDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    bool EditTransaction(TTransaction& transaction) override
    {
        TfmTransaction editor(Owner().Parent());
        editor.SetCategoriesChangedHandler(Owner().CategoriesChangedHandler());
        return editor.Execute(transaction);
    }
};

// Runs at static initialisation; the flag exists only so that the call is made.
const bool registered = TWindowDialogs::Add<TTransactionEditorWindow>();

} // namespace
