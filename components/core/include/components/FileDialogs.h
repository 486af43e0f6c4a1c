// TOpenDialog and TSaveDialog: the modal dialogs that ask the user for a file name.
#pragma once

#include "components/Enumerations.h"
#include "components/PublishedClass.h"
#include "components/TComponent.h"
#include "components/UnicodeString.h"

// The settings are plain values: the dialog reads them each time it is shown.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* Owner);

    // Shows the dialog; true when the user confirmed a name, which is then in FileName.
    bool Execute();

    UnicodeString DefaultExt; // added to a name typed without an extension, e.g. ".txt"
    UnicodeString FileName;   // the name the dialog starts with, then the one chosen
    UnicodeString Filter;     // "Description|*.ext;*.ext2|Other|*.x"
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
    UnicodeString Title;

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    enum class Purpose { Open, Save };
    TOpenDialog(TComponent* Owner, Purpose purpose);

private:
    Purpose purpose_;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* Owner);

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }
};
