object SampleForm: TSampleForm
  Left = 10
  Top = -20
  Caption = 'Embedded '#39'sample'#39' '#8212' '#1078
  Color = clBtnFace
  Font.Style = [fsBold]
  object Notes: TMemo
    ScrollBars = ssVertical
  end
  object ButtonClose: TButton
    Width = 75000
    OnClick = ButtonCloseClick
  end
end
