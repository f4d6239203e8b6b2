object Form2: TForm2
  Left = 439
  Top = 278
  Width = 392
  Height = 210
  Caption = '关于'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 384
    Height = 176
    Align = alClient
    BevelInner = bvLowered
    TabOrder = 0
    object Memo1: TMemo
      Left = 56
      Top = 21
      Width = 273
      Height = 105
      Font.Charset = ANSI_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = '宋体'
      Font.Style = []
      Lines.Strings = (
        ''
        '开发商：栖禾软件'
        '电  话：000-00000000'
        '网  址：www.example.com')
      ParentFont = False
      TabOrder = 0
    end
    object BitBtn1: TBitBtn
      Left = 272
      Top = 136
      Width = 75
      Height = 25
      Caption = '关闭'
      TabOrder = 1
      OnClick = BitBtn1Click
      Glyph.Data = {
      424D360100000000000076000000280000001500000010000000010004000000
      0000C00000000000000000000000100000000000000000000000000080000080
      000000808000800000008000800080800000C0C0C000808080000000FF0000FF
      000000FFFF00FF000000FF00FF00FFFF0000FFFFFF0033333333333333333333
      3000333333333333333333333000333333333333333333333000333339933333
      3399333330003333399933333999333330003333339993339993333330003333
      3339993999333333300033333333999993333333300033333333399933333333
      3000333333339999933333333000333333399939993333333000333333999333
      9993333330003333399933333999333330003333399333333399333330003333
      33333333333333333000333333333333333333333000}
    end
  end
end
