object MenuForm: TMenuForm
  Left = 120
  Top = 90
  Width = 420
  Height = 320
  Caption = 'Menu test window'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 412
    Height = 267
    Align = alClient
    PopupMenu = PopupMenu1
    TabOrder = 0
  end
  object ImageList1: TImageList
    Left = 16
    Top = 16
    Bitmap = {
      89504E470D0A1A0A0000000D494844520000003000000010080600000050AEFC
      B10000007A4944415478DAEDD6C109C0200C856127E93943F4DC113B935BA578
      281421CD8B0958AB81DCFFEF1034A53F4D266269A7036CE7CECF1D0650877B20
      74642E1B0240305ABC153134E08E37213C00341E41D4F13062010200523C8498
      1A1071C45ABC8AE80940E35F115E80E721FB0CA0E52B618D1711918035E05C7A
      B3A3D8B3C33D060000000049454E44AE426082}
  end
  object MainMenu1: TMainMenu
    Images = ImageList1
    Left = 56
    Top = 16
    object FileItem: TMenuItem
      Caption = '&File'
      object NewItem: TMenuItem
        Caption = '&New'
        ImageIndex = 0
        ShortCut = 16462
        OnClick = ItemClick
      end
      object OpenItem: TMenuItem
        Caption = '&Open...'
        ImageIndex = 1
        OnClick = ItemClick
      end
      object SaveItem: TMenuItem
        Caption = '&Save'
        Bitmap.Data = {
          36030000424D3603000000000000360000002800000010000000100000000100
          18000000000000030000130B0000130B00000000000000000000FF00FFFF00FF
          FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
          FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
          00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
          0000000000000000000000000000000000000000000000000000000000000000
          00000000FF00FFFF00FFFF00FFFF00FF00000000C8E600C8E600C8E600C8E600
          C8E600C8E600C8E600C8E600C8E600C8E6000000FF00FFFF00FFFF00FFFF00FF
          00000000C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8
          E6000000FF00FFFF00FFFF00FFFF00FF00000000C8E600C8E600C8E600C8E600
          C8E600C8E600C8E600C8E600C8E600C8E6000000FF00FFFF00FFFF00FFFF00FF
          00000000C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8
          E6000000FF00FFFF00FFFF00FFFF00FF00000000C8E600C8E600C8E600C8E600
          C8E600C8E600C8E600C8E600C8E600C8E6000000FF00FFFF00FFFF00FFFF00FF
          00000000C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8
          E6000000FF00FFFF00FFFF00FFFF00FF00000000C8E600C8E600C8E600C8E600
          C8E600C8E600C8E600C8E600C8E600C8E6000000FF00FFFF00FFFF00FFFF00FF
          00000000C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8
          E6000000FF00FFFF00FFFF00FFFF00FF00000000C8E600C8E600C8E600C8E600
          C8E600C8E600C8E600C8E600C8E600C8E6000000FF00FFFF00FFFF00FFFF00FF
          00000000C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8E600C8
          E6000000FF00FFFF00FFFF00FFFF00FF00000000000000000000000000000000
          0000000000000000000000000000000000000000FF00FFFF00FFFF00FFFF00FF
          FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
          FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
          00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
        OnClick = ItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ToolBarItem: TMenuItem
        Caption = '&Tool bar'
        Checked = True
        OnClick = ItemClick
      end
      object LargeItem: TMenuItem
        Caption = '&Large icons'
        Checked = True
        GroupIndex = 1
        RadioItem = True
        OnClick = ItemClick
      end
      object SmallItem: TMenuItem
        Caption = 'S&mall icons'
        GroupIndex = 1
        RadioItem = True
        OnClick = ItemClick
      end
      object RefreshItem: TMenuItem
        Caption = '&Refresh'
        Default = True
        ShortCut = 116
        OnClick = ItemClick
      end
      object DisabledItem: TMenuItem
        Caption = '&Disabled'
        Enabled = False
        ShortCut = 16452
        OnClick = ItemClick
      end
      object HiddenItem: TMenuItem
        Caption = '&Hidden'
        Visible = False
        OnClick = ItemClick
      end
      object RecentItem: TMenuItem
        Caption = 'Re&cent'
        object Recent1Item: TMenuItem
          Caption = '&1 herbs.mdb'
          OnClick = ItemClick
        end
        object Recent2Item: TMenuItem
          Caption = '&2 sample.mdb'
          OnClick = ItemClick
        end
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        OnClick = ItemClick
      end
    end
    object EditItem: TMenuItem
      Caption = '&Edit'
      object CutItem: TMenuItem
        Caption = 'Cu&t'
        ShortCut = 16472
        OnClick = ItemClick
      end
      object FindItem: TMenuItem
        Caption = '&Find'
        ImageIndex = 2
        OnClick = ItemClick
      end
    end
    object HelpItem: TMenuItem
      Caption = '&Help'
      object AboutItem: TMenuItem
        Caption = '&About'
        OnClick = ItemClick
      end
    end
  end
  object PopupMenu1: TPopupMenu
    Images = ImageList1
    Left = 96
    Top = 16
    object CopyItem: TMenuItem
      Caption = '&Copy'
      ImageIndex = 0
      ShortCut = 16451
      OnClick = ItemClick
    end
    object PasteItem: TMenuItem
      Caption = '&Paste'
      Enabled = False
      OnClick = ItemClick
    end
    object N3: TMenuItem
      Caption = '-'
    end
    object PropertiesItem: TMenuItem
      Caption = 'P&roperties'
      OnClick = ItemClick
    end
  end
end
