/*
 * Turns a configured text into a trade-bill layout and runs a customer routine by name through one
 * look-up shared by the whole process. That look-up starts empty, so SetLocalizadorRotinaDuplicata
 * has to put one in place before executaRotinaDuplicata can find a routine. layoutDuplicata
 * compares names only and does not ask the look-up whether the routine is there.
 */
#include "fiscal_services/core/ImpressaoDuplicata.h"

namespace korva::fiscal_services {

namespace {

LocalizadorRotinaDuplicata &localizador()
{
    static LocalizadorRotinaDuplicata l;
    return l;
}

} // namespace

LayoutDuplicata layoutDuplicata(const QString &valor)
{
    const QString v = valor.trimmed().toUpper();
    if (v.isEmpty())
        return LayoutDuplicata::Nenhum;
    if (v == QLatin1String("PADRAO"))
        return LayoutDuplicata::Padrao;
    for (const char *nome : RotinasDuplicataCliente)
        if (v == QLatin1String(nome))
            return LayoutDuplicata::Cliente;
    return LayoutDuplicata::NaoHomologado;
}

QString avisoLayoutDuplicata(const QString &valor)
{
    return QString::fromUtf8("Layout de Duplicata (%1) não homologado para o eDoc! Verifique os parametros de configuração do sistema.")
        .arg(valor.trimmed().toUpper());
}

QString erroRotinaDuplicata()
{
    return QString::fromUtf8("Não foi possível executar a impressão da(s) duplicata(s)!");
}

LocalizadorRotinaDuplicata SetLocalizadorRotinaDuplicata(LocalizadorRotinaDuplicata novo)
{
    // After the move the shared look-up is in an unspecified state until the next line assigns it.
    LocalizadorRotinaDuplicata antigo = std::move(localizador());
    localizador() = std::move(novo);
    return antigo;
}

void executaRotinaDuplicata(const QString &nome, QWidget *janela)
{
    // The look-up is tested first because calling an empty std::function would raise
    // std::bad_function_call instead of ErroCarregandoDll.
    const RotinaDuplicata rotina = nome.trimmed().isEmpty() || !localizador() ? RotinaDuplicata() : localizador()(nome.trimmed());
    if (!rotina)
        throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    rotina(janela);
}

} // namespace korva::fiscal_services
