// The class library's dialog and control classes: CDialog (modeless from a
// resource, or modal with DoModal) and the thin wrappers CEdit, CButton and
// CStatic over the predefined controls.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Modeless: makes the dialog from the registered template; FALSE if there
  // is no such template or a control could not be made.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  // Modal: runs the dialog with its owner (the parent given, else the main
  // window) disabled until EndDialog; returns EndDialog's result, -1 on
  // failure. The window is destroyed before it returns.
  virtual int DoModal();

  // Called on WM_INITDIALOG; nonzero lets the dialog manager set the focus.
  virtual BOOL OnInitDialog();
  // IDOK and IDCANCEL (Enter and Escape): end the dialog with that result.
  // The program's modeless main dialog is destroyed instead: hidden, it
  // would leave a program running that no one can reach.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

 protected:
  LPCSTR TemplateName() const;
  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  std::string m_strTemplateName;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  bool IsModelessMain() const;
  bool m_modal = false;  // within DoModal
};

class CEdit : public CWnd {
 public:
  CEdit() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void ReplaceSel(LPCSTR lpszNewText);
  void LimitText(int nChars = 0);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  void SetPasswordChar(char ch);
  void GetRect(LPRECT lpRect) const;
  int GetLineCount() const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();
};

class CButton : public CWnd {
 public:
  CButton() = default;
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class CStatic : public CWnd {
 public:
  CStatic() = default;
  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
};
