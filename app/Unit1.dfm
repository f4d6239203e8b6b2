object Form1: TForm1
  Left = 247
  Top = 121
  Width = 749
  Height = 546
  Caption = #26646#31166#36719#20214'--'#23723#20113#33647#37492#22823#20840
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 741
    Height = 38
    AutoSize = True
    ButtonHeight = 36
    ButtonWidth = 73
    Caption = 'ToolBar1'
    Flat = True
    Images = ImageList1
    ShowCaptions = True
    TabOrder = 0
    object ToolButton1: TToolButton
      Left = 0
      Top = 0
      Caption = #26597#35810
      ImageIndex = 3
    end
    object ToolButton2: TToolButton
      Left = 73
      Top = 0
      Caption = #32500#25252
      ImageIndex = 4
    end
    object ToolButton3: TToolButton
      Left = 146
      Top = 0
      AutoSize = True
      Caption = '    关于    '
      ImageIndex = 6
      OnClick = ToolButton3Click
    end
    object ToolButton5: TToolButton
      Left = 205
      Top = 0
      Caption = #36864#20986
      ImageIndex = 5
      OnClick = ToolButton5Click
    end
    object ToolButton4: TToolButton
      Left = 278
      Top = 0
      Caption = #20135#29983#30446#24405#26641
      ImageIndex = 3
      Visible = False
      OnClick = ToolButton4Click
    end
    object ToolButton6: TToolButton
      Left = 351
      Top = 0
      Caption = '创建ACCESS'
      ImageIndex = 4
      Visible = False
      OnClick = ToolButton6Click
    end
    object Edit1: TEdit
      Left = 424
      Top = 0
      Width = 66
      Height = 36
      TabOrder = 0
      Text = 'Edit1'
      Visible = False
    end
    object Edit2: TEdit
      Left = 490
      Top = 0
      Width = 72
      Height = 36
      TabOrder = 1
      Text = 'Edit2'
      Visible = False
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 38
    Width = 741
    Height = 455
    Align = alClient
    BevelInner = bvLowered
    TabOrder = 1
    object RzSplitter1: TRzSplitter
      Left = 2
      Top = 2
      Width = 737
      Height = 451
      Position = 204
      Percent = 28
      UpperLeftControls = (
        TreeView1)
      LowerRightControls = (
        Memo1)
      Align = alClient
      TabOrder = 0
      BarSize = (
        204
        0
        208
        451)
      object TreeView1: TTreeView
        Left = 0
        Top = 0
        Width = 204
        Height = 451
        Align = alClient
        Font.Charset = ANSI_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = #23435#20307
        Font.Style = []
        Images = ImageList1
        Indent = 19
        ParentFont = False
        ReadOnly = True
        TabOrder = 0
        OnClick = TreeView1Click
        OnGetImageIndex = TreeView1GetImageIndex
      end
      object Memo1: TMemo
        Left = 0
        Top = 0
        Width = 529
        Height = 451
        Align = alClient
        Font.Charset = ANSI_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = #23435#20307
        Font.Style = []
        Lines.Strings = (
          'Memo1')
        ParentFont = False
        ReadOnly = True
        TabOrder = 0
      end
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 493
    Width = 741
    Height = 19
    Panels = <
      item
        Width = 100
      end
      item
        Alignment = taCenter
        BiDiMode = bdRightToLeft
        ParentBiDiMode = False
        Text = '栖禾软件 000-00000000  www.example.com'
        Width = 600
      end
      item
        Width = 100
      end>
    SimplePanel = False
  end
  object ImageList1: TImageList
    Left = 584
    Top = 64
    Bitmap = {
      89504E470D0A1A0A0000000D4948445200000070000000100806000000CE14FB
      11000000097048597300000EC400000EC401952B0E1B00000580494441545885
      ED995F6C537514C73FBFDB7BB7DE6ED0B16E5098B00BC5681C0F24600282C912
      1ED88389F4C9473BA20B31883EFA621C4F189E903F061966D584F80625FA2001
      92ED8184A8204F4442DD5A96B2C2EAD6FD671DBBC787D2B276EDBA522668FC3C
      B5BF7BCFE9F9FDBE39BF737EBFC2FFFCAB512F3A80A5E26E778BAEEBD8D860C3
      C8B72345636F6E0E0808A088468315CFD1EFF78B88100A8516F515D85A27A57C
      056F254BC6B36ADB71D1F42AECC7B30068868E9D9A63E4E6C105B63A40678082
      3FDC195C9AC095DA17A37E7FBDA081DBEBC6701A986E13FBB1CDF0C03076BB2D
      A3DDA339FE37F9F68B3D67E3AC71B2F69535DCBF17C7B202A2698ABEBEEE678A
      65DFBE7DD2D4D484CFE723140A957EBFD52AFA2CD41329695FBFFD84B82D8B2A
      D345D58A1500A4C6C7494D4DA3D44919BE912BA29EF9F0E981D61C47C74EF794
      FCB1F9546A9F8FA7C3236B7C6B58B5611586690030F1D704B59E5AC687C62924
      9E6E18747CFE3EBBF6EE4029858870EDD275CE1C09B2716340FAFBCBCB46BFDF
      2F4D4D4DECD9B307A5967FB35ABDAB4B1AB76CC1304D00DAF7AC06A0FBEA434C
      0FB83CF5389C5D3274EDC36C3059010B2D78B1CCCA3E9F976195DACFA7F140A3
      586F5AD4786AB263F13FE2D436D416F565CFD9747CFE3EBBDB7666C79452EC6E
      DB898870EA70D762A1144444F0F97CFF8878F5DB4FE488D7E83638F4CE5A007E
      FC7584C4D82C86CBC5EA9616E61E3DCDC4A219588A7CC12AB5CFE0E9F0C8AB6F
      BF4A554D55762CFE471C80DA865A4484E46032C7A6B93920D56635BBF6EE28E8
      7377DB4ECE1EFD9EE6E68054521343A19000F4F7F7D3DBDB5BB226E663CE414F
      5DBA4EB6269FD6C255DB8E4B9D6565C503181A9DE5F84F830024C666B3E386CB
      85DB6A86B913327CEB63A53DEB6496034F8747BCAF790B8AE77DDD0BC0446202
      DDD4F32C85751BBC45334529C5BA0D5E587C435880A66984C361449EDA8908E1
      70184DAB6CE97ADCEEAC534DAFC2305D0BDEA9D21555FAC239192E13AD3A5D56
      F257A222CAAD7B9D0124671B1568F43566BFE68B0730706B80C4D789BC5929EE
      DF8B232205451411EEDF8B534ED3EDF7FBC5B66D62B11857AE5C61F3E6CD0084
      C36162B158D9D957178CF05E4EC88A9EBA3A694D2695FD7836DBB0CCE7405B7A
      DEDF5C7A90335EBD6225734F3AD4E726E0B1D33D7CF165E792DF3FFC59674E0D
      6CF8A041D6BEB136FBBC90780FEE3CC0A13B16F88A4683CAB20272EDD2F59C1A
      98A1F7E265EC9909A2D1734B5AF4CCB121C3E0E020B1580C486765B9E2BDFB69
      1DBDC1722C96CE73CDC04A10849AC674D35248BC99C91986FE1C2271263FFBD2
      689AE2CC912022C2EEB69DD92EB4F7E2656EFFF0116FADB7B9DB573A8E7CF194
      529C3F7FBEA22EE6E2B124042C2E5D8DF0DEC09341115A47D39DB466E8A4C6C7
      313D9E25F99B191FC3A12FC3165A098669E0AC7516152FF24BA4A878007D7DDD
      CADAD42EA70E7771F6E8F778D7AF213EF0007B6682B7D6DB2825045A2D09F644
      8AFA2824DE850B1796A505CD880760A752A4A6A731173398476A7A1A5229009E
      5B1353EEF6998F5EAD17DD36EFF6DE65F0ABC1920B19E9EB569148503D9A9A21
      7227CAA3A919EEF69D53DFF5F6676D03AD56D14E66B9C59B76A4BBCFF91D28C0
      C8CD4FD4687F84D9A9A9923E662727198B4449FC7E28F718F1C2793225EFEB5E
      448489C40403B70670E88E4533AF10858E0AC19E88CA88572A139733F38A317C
      E3A07238BB64754B0B862BDD919EFE399EF3CEECE4240F6FDF66F8B7A7B7310A
      4A1FB88B9169422AB57707DCE2AC7562AE4C6F22C9C1247AB54EE27479C22D85
      F919B89888CFE47B6B9D94BA4A2B75175ABFEDA4B8AD660C9749F58A9540BAE6
      A5A6A6198B4673C48397E832DBDDEE5E70B7B95C64447C190504A8DF7A42B46A
      237B5470E8063C4E91B8716881ED4B23E07F81E7F56F4439FC0D08A968E63A7A
      F8610000000049454E44AE426082}
  end
  object ADOConnection1: TADOConnection
    Provider = 'MSDASQL.1'
    Left = 592
    Top = 8
  end
  object XPBarMenu1: TXPBarMenu
    BarCaption = #26646#31166#36719#20214'--'#23723#20113#33647#37492#22823#20840
    BarFont.Charset = DEFAULT_CHARSET
    BarFont.Color = clWhite
    BarFont.Height = -12
    BarFont.Name = #23435#20307
    BarFont.Style = []
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMenuText
    Font.Height = -12
    Font.Name = #23435#20307
    Font.Style = []
    CheckedColor = clHighlight
    IconWidth = 24
    DrawSelect = True
    UseSystemColors = True
    OverrideOwnerDraw = False
    FlatMenu = True
    AutoDetect = True
    Active = True
    Left = 632
    Top = 8
  end
  object XPMenu1: TXPMenu
    DimLevel = 30
    GrayLevel = 10
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMenuText
    Font.Height = -12
    Font.Name = #23435#20307
    Font.Style = []
    Color = clBtnFace
    DrawMenuBar = False
    IconBackColor = clBtnFace
    MenuBarColor = clBtnFace
    SelectColor = clHighlight
    SelectBorderColor = clHighlight
    SelectFontColor = clMenuText
    DisabledColor = clInactiveCaption
    SeparatorColor = clBtnFace
    CheckedColor = clHighlight
    IconWidth = 24
    DrawSelect = True
    UseSystemColors = True
    UseDimColor = False
    OverrideOwnerDraw = False
    Gradient = False
    FlatMenu = False
    AutoDetect = False
    Active = False
    Left = 680
    Top = 8
  end
end
