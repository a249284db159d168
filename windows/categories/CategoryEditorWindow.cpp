// The category editor as the data module's dialog.

#include "TCategoryEditorDialog.h"
#include "TWindowDialogs.h"
#include "TfmCategory.h"

namespace {

class TCategoryEditorWindow final : public TWindowDialog<TCategoryEditorDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    bool EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories) override
    {
        // A new editor is built for each call and destroyed on return.
        TfmCategory editor(Owner().Parent());
        // True only when the user confirmed with Ok, after which `category` holds the edits.
        return editor.Execute(category, allCategories);
    }
};

// Registered during static initialisation, so that each TWindowDialogs creates this editor window.
const bool registered = TWindowDialogs::Add<TCategoryEditorWindow>();

} // namespace
