#pragma once
// The 88 bytes of a unit's record in hex, 16 to a row with their offsets and their text in the
// code page, each byte tinted by the field it belongs to; under them the bits of the selected
// byte. Bytes that differ from the file are marked as the form marks changed values, bytes typed
// and not yet stored are underlined, and the bytes of the control in use are framed ("lit").
// A click selects a byte (Shift: a run of bytes) or a bit of the selected byte.
#include <QStaticText>
#include <QWidget>
#include <array>
#include <cstdint>

#include "unitdata/unitrecord.h"

class RecordHexView : public QWidget {
  Q_OBJECT

 public:
  using Bits = std::array<std::uint8_t, kFileUnitSize>;

  explicit RecordHexView(QWidget* parent = nullptr);

  // The unit as the screen shows it, as the document holds it, and as the file holds it.
  void SetBytes(const TFileUnit& shown, const TFileUnit& stored, const TFileUnit& file);
  const TFileUnit& Shown() const { return FShown; }
  // The bits of the control in use, per byte; all 0 for none.
  void SetLit(const Bits& lit);
  const Bits& Lit() const { return FLit; }

  // The bytes start..start + length - 1, and bit `bit` (0..7) of the first of them or -1.
  void Select(int start, int length = 1, int bit = -1);
  int SelectionStart() const { return FStart; }
  int SelectionLength() const { return FLength; }
  int SelectedBit() const { return FBit; }

  // Where byte `offset` and bit `bit` of the selected byte are drawn, for a click.
  QRect ByteRect(int offset) const;
  QRect BitRect(int bit) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The tint of the field a byte belongs to; grey for a byte no field holds.
  static QColor FieldTint(int offset);

 signals:
  // The user chose a byte or a bit of it (a click, or the keys); `bit` -1 for the byte.
  void Chosen(int offset, int bit);
  void SelectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;  // tooltips

 private:
  void Measure();
  QString ByteTip(int offset) const;
  QString BitTip(int bit) const;

  TFileUnit FShown{};
  TFileUnit FStored{};
  TFileUnit FFile{};
  Bits FLit{};
  int FStart = 0;
  int FLength = 1;
  int FBit = -1;
  // Texts laid out once per font: a paint draws some two hundred of them.
  std::array<QStaticText, 256> FByteTexts;      // "00".."FF"
  std::array<QStaticText, 256> FBoldByteTexts;  // the same in bold: changed bytes
  std::array<QStaticText, 256> FCharTexts;      // the byte in the code page
  std::array<QStaticText, 8> FDigitTexts;       // "0".."7"
  // Measures of the font.
  int FCellWidth = 0;
  int FRowHeight = 0;
  int FOffsetWidth = 0;
  int FCharWidth = 0;
};
