#pragma once
#include "timing/ReceiveView.h"

class frmMain;

// The main window as its receive handler sees it: the visible views, the data lamp with Timer2,
// the ring label ERing, the master-data lists and the basketing panel.
class MainReceiveView : public ReceiveView
{
public:
    explicit MainReceiveView(frmMain &window) : m_window(window) {}

    bool BreederListShown() const override;
    bool BasketingPanelShown() const override;
    bool ClockingListShown() const override;
    bool InTrainingMode() const override;
    void SetDataLamp(quint32 windowsColour) override;
    void SetDataLampTimer(int intervalMs) override;
    void ShowRingCaption(const QString &text) override;
    MainWindowLink &MasterDataLists() override;
    void ClearBreederSelection() override;
    BasketingPanel BasketingControls() override;

private:
    frmMain &m_window;
};
