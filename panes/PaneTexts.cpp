#include "PaneTexts.h"

const char* RoPaneText(int id) {
  static const char* const texts[PANETEXT_COUNT] = {
      "レイヤバー",    "レイヤ設定",    "非ｱｸﾃｨﾌﾞﾚｲﾔ色表示(&L)",
      "スナップ",      "グリッド",      "オーバービュー",
      "記録",          "選択",          "同期",
      "自由点",        "ラスタ点",      "中心点",
      "中点",          "極点",          "端点",
      "交点",          "要素認識 (%s)", "ナビゲーション (%s)",
      "グリッド (%s)", "削除(&D)",      "入れ替え(&R)",
      "追加(&A)",      "表示範囲を記録します ", "表示範囲を復帰します ",
      "同期モードの有効/無効を切り替えます ",
  };
  return id >= 0 && id < PANETEXT_COUNT ? texts[id] : "";
}
