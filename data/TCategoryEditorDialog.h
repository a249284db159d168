#pragma once

#include "DomainRecords.h"
#include "TUniStringList.h"

/// The category editor.
class TCategoryEditorDialog
{
public:
    virtual ~TCategoryEditorDialog() = default;
    /// Edits `category`, whose name must differ from the others in
    /// `allCategories`; true when the user confirmed.
    virtual bool EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories) = 0;
};
