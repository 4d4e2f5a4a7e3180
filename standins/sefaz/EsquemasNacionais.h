#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace korva::standins {

// The national XML schemas of a folder (standins/xsd), each parsed once, for the stand-in's checks of what it receives.
class EsquemasNacionais
{
public:
    explicit EsquemasNacionais(QString pasta = QString()) : m_pasta(std::move(pasta)) {}
    ~EsquemasNacionais();
    EsquemasNacionais(const EsquemasNacionais &) = delete;
    EsquemasNacionais &operator=(const EsquemasNacionais &) = delete;

    void setPasta(const QString &pasta);
    bool ativo() const { return !m_pasta.isEmpty(); }
    // The messages of the schema `xsd` (relative to the folder) that `xml` breaks; empty when it is valid or no
    // folder is set. A schema that cannot be read is reported as such.
    QString erros(const QByteArray &xml, const char *xsd);

private:
    void liberar();

    QString m_pasta;
    std::map<QString, void *> m_esquemas;
};

} // namespace korva::standins
