#pragma once
// The branding resource file pelmarklib.rcc beside the program: the pictures "LOGO" (splash)
// and "ABOUT_LOGO" (about box) and the texts 0 (web address), 1 (product name) and 2 (the
// recharge-card page). Loaded for a moment by its users and unloaded when the object goes.

#include <QImage>
#include <QString>

class BrandingLibrary
{
public:
    static const QString FileName;

    // Loads the file from the program folder, or from the folder given (tests).
    explicit BrandingLibrary(const QString &folder = QString());
    ~BrandingLibrary();
    BrandingLibrary(const BrandingLibrary &) = delete;
    BrandingLibrary &operator=(const BrandingLibrary &) = delete;

    bool IsLoaded() const { return loaded_; }
    // Null image when the file is not loaded or holds no such picture.
    QImage Picture(const QString &name) const;
    // Empty when the file is not loaded or holds no such text.
    QString Text(int index) const;

    // "pelmarklib.rcc文件加载失败"
    static QString LoadFailureText();

private:
    QString Resource(const QString &name) const;

    QString path_;
    QString root_;
    bool loaded_ = false;
};
