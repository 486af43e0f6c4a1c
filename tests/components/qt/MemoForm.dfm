object MemoForm: TMemoForm
  Left = 0
  Top = 0
  Caption = 'Memo'
  ClientHeight = 200
  ClientWidth = 240
  Font.Height = -11
  Font.Name = 'Tahoma'
  PixelsPerInch = 96
  TextHeight = 13
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 224
    Height = 184
    ScrollBars = ssVertical
    TabOrder = 0
  end
end
