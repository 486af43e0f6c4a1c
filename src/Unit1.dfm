object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'File Save and File Open Demonstration'
  ClientHeight = 299
  ClientWidth = 394
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object ButtonSave: TButton
    Left = 24
    Top = 24
    Width = 75
    Height = 25
    Caption = 'Save'
    TabOrder = 0
    OnClick = ButtonSaveClick
  end
  object ButtonOpen: TButton
    Left = 24
    Top = 112
    Width = 75
    Height = 25
    Caption = 'Open'
    TabOrder = 1
    OnClick = ButtonOpenClick
  end
  object Memo1: TMemo
    Left = 128
    Top = 26
    Width = 233
    Height = 247
    ScrollBars = ssVertical
    TabOrder = 2
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = '.txt'
    FileName = '*.txt'
    Filter = 'Text|*.txt'
    Options = [ofOverwritePrompt]
    Title = 'The CAPTION of the Save Dialog'
    Left = 48
    Top = 56
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = '.txt'
    FileName = '*.txt'
    Filter = 'Text|*.txt'
    Options = [ofOverwritePrompt, ofEnableSizing]
    Title = 'The CAPTION of the Open Dialog'
    Left = 48
    Top = 152
  end
end
