#pragma once
// Answers the rules' numbered messages from a list, as a user would press the buttons, and records
// which messages were asked. A message below 100 has only an OK button: it is answered with it and
// takes nothing from the list.

#include "rules/MessDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

class ScriptedAnswers {
public:
    static constexpr int Left = 1;  // OK or Yes
    static constexpr int Right = 2; // Cancel or No

    ScriptedAnswers(std::initializer_list<int> answers = {}) : m_answers(answers) {}
    explicit ScriptedAnswers(const std::vector<int> &answers) : m_answers(answers.begin(), answers.end()) {}

    // A message with no answer left is a failure of the test and is answered with the right button.
    rules::MessDialogFn fn()
    {
        return [this](int messageNumber) {
            m_asked.push_back(messageNumber);
            if (messageNumber < 100)
                return Left;
            if (m_answers.empty()) {
                ADD_FAILURE() << "message " << messageNumber << " was asked with no answer scripted";
                return Right;
            }
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };
    }

    const std::vector<int> &asked() const { return m_asked; }
    int unused() const { return int(m_answers.size()); }

private:
    std::deque<int> m_answers;
    std::vector<int> m_asked;
};
