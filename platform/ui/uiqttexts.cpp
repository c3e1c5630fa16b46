// Japanese texts for what Qt's own widgets show: the non-native file dialogs,
// their file model and the standard buttons. Qt asks every installed
// translator; a text not in the table keeps Qt's own.
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTranslator>

#include "ui/uiqt.h"

namespace brask::ui {
namespace {

struct TextPair {
  const char* source;
  const char* text;
};

// Qt's source texts (any context) and what is shown for them.
constexpr TextPair kTexts[] = {
    {"Look in:", "ファイルの場所:"},
    {"File &name:", "ファイル名(&N):"},
    {"Files of type:", "ファイルの種類:"},
    {"Directory:", "フォルダ:"},
    {"&Open", "開く(&O)"},
    {"Open", "開く"},
    {"&Save", "保存(&S)"},
    {"Save", "保存"},
    {"Save As", "名前を付けて保存"},
    {"&Choose", "選択(&C)"},
    {"Find Directory", "フォルダの参照"},
    {"Cancel", "キャンセル"},
    {"&Cancel", "キャンセル(&C)"},
    {"OK", "OK"},
    {"&OK", "OK(&O)"},
    {"&Yes", "はい(&Y)"},
    {"&No", "いいえ(&N)"},
    {"Apply", "適用"},
    {"Close", "閉じる"},
    {"Back", "戻る"},
    {"Forward", "進む"},
    {"Parent Directory", "1 つ上のフォルダ"},
    {"Create New Folder", "新しいフォルダの作成"},
    {"List View", "一覧"},
    {"Detail View", "詳細"},
    {"&New Folder", "新しいフォルダ(&N)"},
    {"New Folder", "新しいフォルダ"},
    {"&Rename", "名前の変更(&R)"},
    {"&Delete", "削除(&D)"},
    {"Show &hidden files", "隠しファイルを表示(&H)"},
    {"Recent Places", "最近使った場所"},
    {"Computer", "コンピュータ"},
    {"My Computer", "コンピュータ"},
    {"Name", "名前"},
    {"Size", "サイズ"},
    {"Type", "種類"},
    {"Date Modified", "更新日時"},
    {"Drive", "ドライブ"},
    {"Folder", "フォルダ"},
    {"File Folder", "ファイル フォルダ"},
    {"File", "ファイル"},
    {"%1 File", "%1 ファイル"},
    {"unknown", "不明"},
    {"Unknown", "不明"},
    {"%1 already exists.\nDo you want to replace it?", "%1 は既に存在します。\n置き換えますか?"},
    {"Are you sure you want to delete '%1'?", "'%1' を削除しますか?"},
    {"%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nファイルが見つかりません。\nファイル名を確認してください。"},
    {"%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nフォルダが見つかりません。\nフォルダ名を確認してください。"},
};

class QtTexts : public QTranslator {
 public:
  explicit QtTexts(QObject* parent) : QTranslator(parent) {
    for (const TextPair& pair : kTexts) table_.insert(QByteArray(pair.source), QString::fromUtf8(pair.text));
  }
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    if (sourceText == nullptr) return QString();
    return table_.value(QByteArray(sourceText));
  }

 private:
  QHash<QByteArray, QString> table_;
};

}  // namespace

void InstallQtTexts() {
  static QPointer<QCoreApplication> installedOn;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || installedOn == app) return;
  // Owned by the application, so a later application gets a table of its own.
  QCoreApplication::installTranslator(new QtTexts(app));
  installedOn = app;
}

}  // namespace brask::ui
