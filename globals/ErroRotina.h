#pragma once

#include <QString>

#include <stdexcept>

// An error a global routine raises with its own Portuguese text ("Tipo de dado inválido!",
// "Sequence X não existe!", a conversion error...). what() is the text in UTF-8.
class ErroRotina : public std::runtime_error
{
public:
    explicit ErroRotina(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
