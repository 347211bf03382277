#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace tavelo {

// The student's identity inputs, laid out in their own way on the registration panel and in the
// student file.
struct StudentIdentityInputs
{
    QLineEdit *name = nullptr;
    QLineEdit *givenName = nullptr;
    QLineEdit *birthPlace = nullptr;
    QLineEdit *address = nullptr;
    QLineEdit *telephone = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *birthDate = nullptr;
    QLineEdit *registrationDate = nullptr;
    QPlainTextEdit *observation = nullptr;
};

// Their lengths, key rules and masks, the same on both screens.
void attachStudentInputRules(const StudentIdentityInputs &inputs);

} // namespace tavelo
