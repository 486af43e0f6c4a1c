// GtkLocationField: GTK's Open dialog, shown by Qt in the program's process, takes what the
// user types as the Save dialog does.
#pragma once

namespace components::qt {

// While it exists, every GTK Open dialog that is mapped opens its location field, where a
// typed name or pattern goes, instead of starting GTK's search of the folder with the first
// key. Where GTK is not loaded it does nothing.
class GtkLocationField {
public:
    GtkLocationField();
    GtkLocationField(const GtkLocationField&) = delete;
    GtkLocationField& operator=(const GtkLocationField&) = delete;
    GtkLocationField(GtkLocationField&&) = delete;
    GtkLocationField& operator=(GtkLocationField&&) = delete;
    ~GtkLocationField();

private:
    unsigned signal_ = 0;
    unsigned long hook_ = 0;
};

} // namespace components::qt
