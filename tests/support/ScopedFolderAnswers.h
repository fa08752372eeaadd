#pragma once

#include "foundation/UserFolders.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace QorvTest
{
// For one scope the platform answers the questions about the user's folders as the test says: the shell's answers
// on Windows, the framework's documents folder on Linux. One scope at a time.
class ScopedFolderAnswers
{
public:
    struct Answers
    {
        juce::String profile, applicationData, documents;
    };

    explicit ScopedFolderAnswers(Answers answers)
    {
        given() = std::move(answers);
        Qorv::answerFolderQuestionsWith(&answer);
    }

    ~ScopedFolderAnswers() { Qorv::answerFolderQuestionsWith(nullptr); }

    ScopedFolderAnswers(const ScopedFolderAnswers&) = delete;
    ScopedFolderAnswers& operator=(const ScopedFolderAnswers&) = delete;

private:
    static Answers& given()
    {
        static Answers answers;
        return answers;
    }

    static juce::String answer(Qorv::ReportedFolder folder)
    {
        switch (folder)
        {
            case Qorv::ReportedFolder::profile:
                return given().profile;
            case Qorv::ReportedFolder::applicationData:
                return given().applicationData;
            case Qorv::ReportedFolder::documents:
                return given().documents;
        }
        return {};
    }
};
} // namespace QorvTest
