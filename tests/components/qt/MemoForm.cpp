// TMemoForm: the one published memo.
#include "MemoForm.h"

// NOLINTNEXTLINE(cert-err58-cpp): without memory at start-up the tests cannot run anyway
const components::PublishedFormClass TMemoForm::Published{"TMemoForm",
                                                          {{"Memo1", &TMemoForm::Memo1}}};
