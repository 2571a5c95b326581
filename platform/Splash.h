// The splash form shown while the program starts: the title picture, a label and a progress
// bar from 0 to 20. Without a real display it keeps its state and shows nothing.
#pragma once

#include <memory>
#include <string>

namespace mz {

class TSplashForm {
  public:
    // picturePath: the 512x256 title picture (BMP); a missing picture leaves a plain form.
    explicit TSplashForm(const std::string& picturePath);
    ~TSplashForm();
    TSplashForm(const TSplashForm&) = delete;
    TSplashForm& operator=(const TSplashForm&) = delete;

    void Show();
    void SetLabel(const std::string& utf8);
    void StepIt(); // advances the progress bar by one step
    void ProcessMessages();

    int Position() const { return FPosition; }
    const std::string& Label() const { return FLabel; }

  private:
    int FPosition = 0;
    std::string FLabel;
    struct TWidgets;
    std::unique_ptr<TWidgets> FWidgets;
};

} // namespace mz
