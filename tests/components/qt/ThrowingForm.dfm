object ThrowingForm: TThrowingForm
  Left = 0
  Top = 0
  Caption = 'Throwing'
  ClientHeight = 60
  ClientWidth = 200
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Button1: TButton
    Left = 16
    Top = 16
    Width = 75
    Height = 25
    Caption = 'Throw'
    TabOrder = 0
    OnClick = Button1Click
  end
end
