; The Windows installer of KORVALEN, made on Linux by Debian's makensis (scripts/windows):
;
;   makensis -DVERSION=X.Y.Z -DFILES=<the zip's folder> -DICON=<korvalen.ico> \
;            -DOUTFILE=<setup exe> installer.nsi
;
; It installs the zip's files for every user under Program Files, adds a Start menu shortcut
; "KORVALEN" and the entry in Apps (Add or remove programs) with the icon and the version, and
; writes an uninstaller that removes all of that and offers to remove the player's settings and
; recorded sessions too. /S installs (and uninstalls) silently; a silent uninstall keeps the
; player's files.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times in the installer: one commit makes the same bytes.
SetDateSave off

!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVALEN"

Name "KORVALEN"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KORVALEN"
; A reinstall or an update goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "KORVALEN ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "KORVALEN"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "KORVALEN ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "the KORVALEN developers (MIT licence)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvalen.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start KORVALEN"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "KORVALEN"
  SetOutPath "$INSTDIR"
  File "${FILES}/korvalen.exe"
  File "${FILES}/SDL2.dll"
  File "${FILES}/README.txt"
  File "${FILES}/LICENSE.txt"
  SetOutPath "$INSTDIR\licences"
  File "${FILES}/licences/*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; For every user of this computer, as the files are.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\KORVALEN.lnk" "$INSTDIR\korvalen.exe" "" \
                 "$INSTDIR\korvalen.exe" 0 SW_SHOWNORMAL "" \
                 "An arcade game of city defence"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KORVALEN"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvalen.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the KORVALEN developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\KORVALEN.lnk"
  Delete "$INSTDIR\korvalen.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the player put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The player's own files are in the profile of the user who uninstalls; asked, and kept in a
  ; silent uninstall.
  SetShellVarContext current
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "Remove your KORVALEN settings and the sessions the game kept too?$\n$\n\
$APPDATA\korvalen$\n$LOCALAPPDATA\korvalen" /SD IDNO IDNO keep
    RMDir /r "$APPDATA\korvalen"
    RMDir /r "$LOCALAPPDATA\korvalen"
  keep:
SectionEnd
